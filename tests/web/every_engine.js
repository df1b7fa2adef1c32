'use strict';
// What the page's checks in every browser engine share: the engines of
// NAVOJNA_WEB_ENGINES (by default chromium, firefox and webkit; see
// browser.js), one after the other, each with one browser and one server for
// all the checks of a test file; fresh tabs of the page, typed lines, the
// Linux program's console for the same lines, picture comparisons whose
// figures are written out per engine, and copies of the page with a script
// run before its own.
//
// Used by every test file here that runs in each engine (all but
// touch_test.js), run by scripts/test-web.sh with the settings of
// page_kit.js.

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const { engines, launchBrowser, serveFolder, withDeadline } = require('./browser.js');
const {
  checkList, consoleText, consoleTextScript, pageName, requireSettings, settings, states, waitForState,
} = require('./page_kit.js');
const { comparePictures, webTolerance } = require('./pictures.js');

const { webDir, linuxProgram, outputDir } = settings;
const testedEngines = (process.env.NAVOJNA_WEB_ENGINES || engines.join(',')).split(',');

const greeting = 'Dobrodosli v programu za 3D izris trapezne navojne gredi   \n' +
  'Podaj naslednje podatke za izris gredi\n';
const prompts = ['Velikost trapeznega navoja =  \n', 'Dolzina ostalega dela gredi =  \n',
  'Korak trapeznega navoja = \n', 'Število ovojev = \n\n'];
const lastHelpLine = '(H,N) translacija  v z osi \n';

// The pictures' tolerance is webTolerance (pictures.js). The emulation
// lights per vertex, as Mesa does, and the WebGL shim splits each
// quad as Mesa does; what is left are edge pixels that another rasteriser
// (Chromium's SwiftShader) gives to the other side. Firefox and WebKit draw
// WebGL with Mesa itself. Every comparison's figures are written to
// picture-differences.txt. 0.2 % beyond 2 levels still catches a lost strip,
// a normal gone wrong, a quad split along the other diagonal or a light that
// turns with the model.

let server;
let browser;
let engine;
// Every picture comparison's measured difference, written out at the end.
const measured = [];

// The engine whose browser runs the checks now, and its server's address.
const engineName = () => engine;
const serverUrl = () => server.url;
const variantUrl = () => variantServer.url;

// The page of a fresh tab at this address; closed at the end of the test.
async function openProgram(t, query = '', url = server.url + pageName) {
  const page = await browser.newPage();
  t.after(() => page.close());
  await page.goto(url + query);
  return page;
}

// The page's uncaught errors, none expected.
async function noExceptions(page) {
  assert.deepEqual(await page.exceptions(), []);
}

// Types one line into the console's input line and presses Enter.
async function typeLine(page, text) {
  await page.evaluate(`document.getElementById('vnos').focus()`);
  if (text) await page.insertText(text);
  await page.pressKey('Enter');
}

// What the Linux program writes for these lines of input (and the end of the
// input when endInput), decoded from Windows-1250. It is ended once its
// dialogue is over.
const linuxConsoles = new Map();
function linuxConsole(lines, endInput) {
  const key = JSON.stringify([lines, !!endInput]);
  if (!linuxConsoles.has(key)) linuxConsoles.set(key, runLinuxConsole(lines, endInput));
  return linuxConsoles.get(key);
}

function runLinuxConsole(lines, endInput) {
  const child = spawn(linuxProgram, [], {
    stdio: ['pipe', 'pipe', 'pipe'],
    env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: '1' },
  });
  const out = [];
  const err = [];
  const decoder = () => new TextDecoder('windows-1250');
  const done = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out.push(chunk);
      if (decoder().decode(Buffer.concat(out)).endsWith(lastHelpLine)) resolve();
    });
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.once('exit', (code) => reject(new Error(`the Linux program ended (${code}) in its dialogue`)));
    child.once('error', reject);
  });
  child.stdin.write(Buffer.from(lines.map((line) => `${line}\n`).join(''), 'utf8'));
  if (endInput) child.stdin.end();
  // Once its dialogue is over it is ended; what it wrote to stderr before is
  // read up to the end of the pipe.
  const stderrRead = new Promise((resolve) => child.stderr.once('end', resolve));
  return withDeadline(done, 30000, 'the Linux program\'s dialogue').finally(() => {
    child.kill('SIGKILL');
  }).then(() => withDeadline(stderrRead, 30000, 'the Linux program\'s stderr')).then(() => ({
    stdout: decoder().decode(Buffer.concat(out)),
    stderr: decoder().decode(Buffer.concat(err)),
  }));
}

// Answers the page's dialogue as a user types: each line, then the end of the
// input when asked (Ctrl-D, or the button when endInput is 'button'); returns
// the console's stdout and stderr text.
async function pageConsole(page, lines, endInput) {
  await waitForState(page, states.waiting, 'the first read');
  for (const line of lines) await typeLine(page, line);
  if (endInput === 'button') {
    await page.evaluate(`document.getElementById('konec').click()`);
  } else if (endInput) {
    await page.evaluate(`document.getElementById('vnos').focus()`);
    await page.pressKey('d', { ctrl: true });
  }
  await page.waitFor(`${consoleTextScript('izhod')}.endsWith(${JSON.stringify(lastHelpLine)})`, 30000,
    'the key help');
  return { stdout: await consoleText(page, 'izhod'), stderr: await consoleText(page, 'napake') };
}

// Pictures as the page shows them, and the comparison with a tolerance.
async function canvasPicture(page) {
  return page.canvasPicture('#platno');
}

function compare(observed, expected, name, tolerance = webTolerance) {
  name = `${engine}-${name}`;
  const { share, largest, beyond2, beyond8 } =
    comparePictures(observed, expected, name, outputDir, tolerance);
  measured.push(`${name}: ${(100 * beyond2).toFixed(3)} % beyond 2 levels, ` +
    `${(100 * beyond8).toFixed(3)} % beyond 8, largest ${largest}`);
  return { share, largest };
}

const shaftPixels = (picture) => {
  let n = 0;
  for (let i = 0; i < picture.rgb.length; i += 3) {
    n += !(picture.rgb[i] === 0 && picture.rgb[i + 1] === 0 && picture.rgb[i + 2] === 255);
  }
  return n;
};

// A copy of the page with script run before its own, in a folder of its own:
// what WebDriver classic cannot do for WebKit, done the same way for all. The
// script stands just after the page's Content-Security-Policy, whose
// script-src takes its hash, so that the copy is held to the policy as the
// page is.
const variantRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-variants-'));
process.on('exit', () => fs.rmSync(variantRoot, { recursive: true, force: true }));
let variants = 0;
const policyMeta = /(<meta http-equiv="Content-Security-Policy" content=")([^"]*)(">)/;
function pageVariant(edit) {
  const text = fs.readFileSync(path.join(webDir, pageName), 'utf8');
  assert.match(text, policyMeta);
  const name = `variant-${++variants}.html`;
  fs.writeFileSync(path.join(variantRoot, name), edit(text));
  return name;
}
function pageWithScriptFirst(script) {
  const hash = `'sha256-${crypto.createHash('sha256').update(script, 'utf8').digest('base64')}'`;
  return pageVariant((text) => text.replace(policyMeta, (_, start, policy, end) =>
    `${start}${policy.replace('script-src ', `script-src ${hash} `)}${end}\n<script>${script}</script>`));
}
// A copy of the page whose policy is edit(policy).
function pageWithPolicy(edit) {
  return pageVariant((text) => text.replace(policyMeta, (_, start, policy, end) => `${start}${edit(policy)}${end}`));
}

// The breaches of the page's policy that the engine has reported to the test
// servers (browser.js) so far, as lines; takePolicyReports(name) takes out
// and returns those of the pages named name, which a test caused on purpose.
const reportLine = (r) => `${r['document-uri'] || '?'}: ${r['violated-directive'] || r['effective-directive']}` +
  ` refused ${r['blocked-uri'] || ''}${r['script-sample'] ? ` (${r['script-sample']})` : ''}`;
function takePolicyReports(name) {
  const taken = [];
  for (const reports of [server.policyReports, variantServer.policyReports]) {
    for (let i = reports.length - 1; i >= 0; i--) {
      if (String(reports[i]['document-uri'] || '').split('?')[0].endsWith(`/${name}`)) {
        taken.unshift(...reports.splice(i, 1));
      }
    }
  }
  return taken;
}
function policyReportLines() {
  return [...server.policyReports, ...variantServer.policyReports].map(reportLine);
}
let variantServer;

// The checks of one test file, in order, run in every engine: check(name,
// body) declares one, inEveryEngine(part) makes a test of them per engine;
// the pictures' figures go to picture-differences-PART-ENGINE.txt.
function engineChecks() {
  const { check, runAll } = checkList();
  const inEveryEngine = (part) => {
    for (const name of testedEngines) {
      test(`the page in ${name}`, async (t) => {
        requireSettings('webDir', 'linuxProgram', 'linuxPictures', 'referenceDir');
        engine = name;
        server = await serveFolder(webDir);
        variantServer = await serveFolder(variantRoot);
        try {
          browser = await launchBrowser(name);
          t.diagnostic(`${name}: ${browser.version}`);
          await runAll(t);
          // No page, in any state that the checks brought it to, breached
          // its Content-Security-Policy.
          assert.deepEqual(policyReportLines(), [], 'breaches of the page\'s Content-Security-Policy');
        } finally {
          fs.writeFileSync(path.join(outputDir, `picture-differences-${part}-${name}.txt`), measured.join('\n') + '\n');
          measured.length = 0;
          if (browser) await browser.close();
          browser = null;
          await server.close();
          await variantServer.close();
        }
      });
    }
  };
  return { check, inEveryEngine };
}

module.exports = {
  canvasPicture, compare, engineChecks, engineName, greeting, lastHelpLine, linuxConsole, noExceptions,
  openProgram, pageConsole, pageWithPolicy, pageWithScriptFirst, prompts, serverUrl, shaftPixels, takePolicyReports,
  testedEngines, typeLine, variantUrl,
};
