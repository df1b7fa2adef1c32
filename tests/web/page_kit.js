'use strict';
// What the page's test files share: the settings of scripts/test-web.sh, a
// list of checks run in order as subtests of one test (which Node 18's runner
// has as well as Node 20's), the page's states and the waits on them, the
// console's text, the Linux program's pictures (tests/web/linux_pictures.cpp)
// and axe-core's accessibility check.
//
// scripts/test-web.sh sets:
//   NAVOJNA_WEB_DIR        the built page (navojna-gred.html) and its zip
//   NAVOJNA_LINUX_PROGRAM  the Linux program, run in the X server of DISPLAY
//   NAVOJNA_LINUX_PICTURES its helper tests/web/linux_pictures.cpp
//   NAVOJNA_REFERENCE_DIR  tests/reference
//   NAVOJNA_TEST_OUTPUT    where pictures of failures and the page's screenshots go

const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { withDeadline } = require('./browser.js');
const { decodePng, decodePpm } = require('./png.js');
const states = require('../../web/page_states.js');

const settings = {
  webDir: process.env.NAVOJNA_WEB_DIR,
  linuxProgram: process.env.NAVOJNA_LINUX_PROGRAM,
  linuxPictures: process.env.NAVOJNA_LINUX_PICTURES,
  referenceDir: process.env.NAVOJNA_REFERENCE_DIR,
  outputDir: process.env.NAVOJNA_TEST_OUTPUT || fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-web-')),
};
fs.mkdirSync(settings.outputDir, { recursive: true });
const pageName = 'navojna-gred.html';

// Fails the run at once where a setting that these checks need is missing.
function requireSettings(...names) {
  for (const name of names) assert.ok(settings[name], `${name} is not set (scripts/test-web.sh sets it)`);
  assert.ok(process.env.DISPLAY, 'the Linux program and WebGL need an X display');
}

// The checks, in the order they were declared.
function checkList() {
  const checks = [];
  return {
    check: (name, body) => checks.push({ name, body }),
    runAll: async (t) => {
      for (const { name, body } of checks) await t.test(name, body);
    },
  };
}

const stateOf = (page) => page.evaluate('document.body.dataset.stanje');
const stateIs = (name) => `document.body.dataset.stanje === ${JSON.stringify(name)}`;

// Waits for the page's state name.
function waitForState(page, name, what = name, ms = 30000) {
  return page.waitFor(stateIs(name), ms, what);
}

// Waits until the dialogue is over and the page has drawn frames pictures;
// fails with the console's text when the page gave up instead.
async function waitForPicture(page, frames = 1, ms = 30000) {
  await page.waitFor(`${stateIs(states.window)} && Number(document.body.dataset.slike) >= ${frames} || ` +
    stateIs(states.failed), ms, `a picture (${frames})`);
  assert.equal(await stateOf(page), states.window,
    await page.evaluate(`document.getElementById('izpis').textContent`));
}

const frameCount = (page) => page.evaluate('Number(document.body.dataset.slike)');

// The console's text of one kind of span: izhod (stdout), napake (stderr),
// vnos (the echo of the input).
const consoleTextScript = (cls) =>
  `Array.from(document.querySelectorAll('#izpis .${cls}')).map((s) => s.textContent).join('')`;
const consoleText = (page, cls) => page.evaluate(consoleTextScript(cls));

function run(file, args, ms) {
  return withDeadline(new Promise((resolve, reject) => {
    execFile(file, args, { env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: '1' } }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${path.basename(file)}: ${error.message}\n${stderr}`));
      else resolve(stdout);
    });
  }), ms, path.basename(file));
}

// The Linux program's pictures for these answers, keys and arguments
// (-geometry 390x390, say), taken once per run: a function from a picture's
// name (first, key-N, resized) to it.
const linuxRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-linux-'));
process.on('exit', () => fs.rmSync(linuxRoot, { recursive: true, force: true }));
const linuxRuns = new Map();
function linuxPicturesOf(answers, { keys = '', args = [], ms = 120000 } = {}) {
  const key = JSON.stringify([answers, keys, args]);
  if (!linuxRuns.has(key)) {
    const dir = path.join(linuxRoot, String(linuxRuns.size));
    fs.mkdirSync(dir);
    linuxRuns.set(key, run(settings.linuxPictures, [settings.linuxProgram, answers, dir, keys, ...args], ms)
      .then(() => (name) => decodePpm(fs.readFileSync(path.join(dir, `${name}.ppm`)))));
  }
  return linuxRuns.get(key);
}

// The picture that the page's #shrani saves, and its file's name: the link's
// click is caught before it downloads.
async function savedPicture(page) {
  await page.evaluate(`(() => {
    window.savedPicture = new Promise((resolve) => {
      HTMLAnchorElement.prototype.click = function() { resolve({ name: this.download, href: this.href }); };
    });
    document.getElementById('shrani').click();
    return true;
  })()`);
  const saved = await page.evaluate('window.savedPicture');
  const prefix = 'data:image/png;base64,';
  assert.ok(saved.href.startsWith(prefix), saved.href.slice(0, 40));
  return { name: saved.name, picture: decodePng(Buffer.from(saved.href.slice(prefix.length), 'base64')) };
}

// axe-core's findings in the page as it is now, for WCAG 2.0, 2.1 and 2.2
// A and AA: one line per rule and element, none expected.
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const wcagTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
// axe's script runs as the driver's own, not as a script element, which the
// page's Content-Security-Policy would refuse (it puts axe on window).
async function axeViolations(page) {
  await page.evaluate(`(() => {
    if (!window.axe) {
      ${axeSource}
    }
    return !!window.axe;
  })()`);
  return page.evaluate(`axe.run(document, { runOnly: { type: 'tag', values: ${JSON.stringify(wcagTags)} },
    resultTypes: ['violations'] }).then((result) => result.violations.flatMap((v) =>
      v.nodes.map((n) => v.id + ' (' + v.impact + '): ' + n.target.join(' ') + ': ' + n.failureSummary)))`, 120000);
}

// Types a size into the page's fields and applies it, as a person does with
// "Spremeni velikost".
function applySize(page, width, height) {
  return page.evaluate(`(() => {
    document.getElementById('sirina').value = ${JSON.stringify(String(width))};
    document.getElementById('visina').value = ${JSON.stringify(String(height))};
    document.getElementById('spremeni').click();
    return true;
  })()`);
}

// Clicks the page's control of that id by the pointer, as a user does (the
// Fullscreen API, for one, wants a real click), once it is scrolled into view.
async function clickByPointer(page, id) {
  const centre = await page.evaluate(`(() => {
    const b = document.getElementById(${JSON.stringify(id)});
    b.scrollIntoView({ block: 'center' });
    const r = b.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
  })()`);
  await page.drag([centre]);
}

module.exports = {
  applySize, axeViolations, clickByPointer, checkList, consoleText, consoleTextScript, frameCount, linuxPicturesOf, pageName,
  requireSettings, run, savedPicture, settings, stateIs, stateOf, states, waitForPicture, waitForState,
};
