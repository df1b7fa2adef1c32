'use strict';
// What the page's newer test files share beyond page_kit.js: their run in
// each engine of NAVOJNA_WEB_ENGINES (one browser and one server per engine,
// the checks in order), a fresh tab at an address, a copy of the page with a
// script run before its own, a dialogue typed as a user types it, and the
// Linux program's console for the same lines.

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const { engines, launchBrowser, serveFolder, withDeadline } = require('./browser.js');
const { consoleText, consoleTextScript, pageName, requireSettings, settings, states, waitForState } =
  require('./page_kit.js');

const testedEngines = (process.env.NAVOJNA_WEB_ENGINES || engines.join(',')).split(',');
const lastHelpLine = '(H,N) translacija  v z osi \n';

// A copy of the page with script run before its own, served beside it: what
// WebDriver classic cannot do for WebKit, done the same way for all.
const variantRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-variants-'));
process.on('exit', () => fs.rmSync(variantRoot, { recursive: true, force: true }));
let variants = 0;
function pageWithScriptFirst(script) {
  const text = fs.readFileSync(path.join(settings.webDir, pageName), 'utf8');
  assert.match(text, /<head>/);
  const name = `variant-${++variants}.html`;
  fs.writeFileSync(path.join(variantRoot, name), text.replace('<head>', `<head>\n<script>${script}</script>`));
  return name;
}

// Runs the checks of list (page_kit.js's checkList) as one test per engine.
// run holds the engine's name, its browser and the two servers' addresses.
const run = { engine: null, browser: null, url: null, variantUrl: null };
function runInEachEngine(title, list) {
  for (const name of testedEngines) {
    test(`${title} in ${name}`, async (t) => {
      requireSettings('webDir', 'linuxProgram', 'linuxPictures', 'referenceDir');
      const server = await serveFolder(settings.webDir);
      const variantServer = await serveFolder(variantRoot);
      try {
        run.engine = name;
        run.url = server.url + pageName;
        run.variantUrl = variantServer.url;
        run.browser = await launchBrowser(name);
        t.diagnostic(`${name}: ${run.browser.version}`);
        await list.runAll(t);
      } finally {
        if (run.browser) await run.browser.close();
        run.browser = null;
        await server.close();
        await variantServer.close();
      }
    });
  }
}

// The page of a fresh tab (of browser, by default the run's) at the page's
// address with query, or at url; closed at the end of the test.
async function openPage(t, query = '', { url = run.url, browser = run.browser } = {}) {
  const page = await browser.newPage();
  t.after(() => page.close());
  await page.goto(url + query);
  return page;
}

async function typeLine(page, text) {
  await page.evaluate(`document.getElementById('vnos').focus()`);
  if (text) await page.insertText(text);
  await page.pressKey('Enter');
}

// Types the lines into the page's console, each with Enter, and waits for
// the key help; the console's stdout and stderr.
async function typedDialogue(page, lines) {
  await waitForState(page, states.waiting, 'the first read');
  for (const line of lines) await typeLine(page, line);
  await page.waitFor(`${consoleTextScript('izhod')}.endsWith(${JSON.stringify(lastHelpLine)})`, 30000,
    'the key help');
  return { stdout: await consoleText(page, 'izhod'), stderr: await consoleText(page, 'napake') };
}

// What the Linux program writes for these lines, decoded from Windows-1250;
// it is ended once its dialogue is over.
function linuxConsole(lines) {
  const child = spawn(settings.linuxProgram, [], {
    stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: '1' },
  });
  const out = [];
  const err = [];
  const decode = (chunks) => new TextDecoder('windows-1250').decode(Buffer.concat(chunks));
  const done = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out.push(chunk);
      if (decode(out).endsWith(lastHelpLine)) resolve();
    });
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.once('exit', (code) => reject(new Error(`the Linux program ended (${code}) in its dialogue`)));
    child.once('error', reject);
  });
  child.stdin.write(Buffer.from(lines.map((line) => `${line}\n`).join(''), 'utf8'));
  const stderrRead = new Promise((resolve) => child.stderr.once('end', resolve));
  return withDeadline(done, 20000, 'the Linux program\'s dialogue').finally(() => child.kill('SIGKILL'))
    .then(() => withDeadline(stderrRead, 10000, 'the Linux program\'s stderr'))
    .then(() => ({ stdout: decode(out), stderr: decode(err) }));
}

module.exports = {
  launchBrowser, linuxConsole, openPage, pageWithScriptFirst, run, runInEachEngine, typedDialogue, typeLine,
};
