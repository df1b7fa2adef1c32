'use strict';
// The page as a person with a screen reader hears it: Orca, in Firefox ESR
// and in Chromium (one after the other: Orca runs once per user), on a desktop
// of its own (screen_reader.js), driven by real keys. Each step waits for its
// sign (an utterance, then Orca quiet), and its checks name the step and quote
// what Orca said. The scenarios:
//   the dialogue  load, the answers 20, 50, 5, 5 typed, C on the canvas, Tab
//                 to the key buttons, one pressed with Space, the next with
//                 Enter and with Enter again; a refused size; a lost WebGL
//                 context and its return
//   a note        abc at the first prompt (a note, and the dialogue ends)
//   no WebGL      the answers from a link, in a browser without WebGL
//   a long link   a link whose answer is longer than the program reads
// Every transcript is written to $NAVOJNA_TEST_OUTPUT/screen-reader-ENGINE.txt.
// NAVOJNA_SCREEN_READER_ENGINES=firefox,chromium (the default) names the engines.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { pathToFileURL } = require('node:url');

const { serveFolder } = require('./browser.js');
const { pageName, requireSettings, settings } = require('./page_kit.js');
const { linuxConsole } = require('./every_engine.js');
const { poll, startDesktop } = require('./screen_reader.js');

const engines = (process.env.NAVOJNA_SCREEN_READER_ENGINES || 'firefox,chromium').split(',');

// A text as speech compares it: blanks run together, none at the ends.
const plain = (text) => text.replace(/\s+/g, ' ').trim();
const linesOf = (text) => text.split('\n').map(plain).filter(Boolean);
const quote = (said) => (said.length ? said.map((s) => `    «${s.replace(/\n/g, '⏎')}»`).join('\n') : '    (nothing)');
const count = (haystack, needle) => haystack.split(needle).length - 1;

// One scenario's steps and what failed in them.
let runs = []; // the scenarios of the engine that runs now
function scenario(name, reader) {
  const steps = [];
  const failures = [];
  const run = {
    name,
    steps,
    failures,
    // Runs one step: action, then its sign; checks(heard, fail) looks at what
    // was said.
    async step(stepName, action, wait, checks = () => {}) {
      const heard = await reader.during(action, { what: stepName, ...wait });
      const problems = [];
      if (heard.signMissing) problems.push(heard.signMissing);
      checks(heard, (problem) => problems.push(problem));
      steps.push({ name: stepName, heard, problems });
      for (const problem of problems) failures.push(`${name}, ${stepName}: ${problem}\n  Orca said:\n${quote(heard.said)}`);
      return heard;
    },
  };
  runs.push(run);
  return run;
}

// Checks that each of these lines was said once, in this order, in the step.
function saidOnceInOrder(heard, fail, lines) {
  const text = heard.said.map(plain).join('\n');
  let at = -1;
  for (const line of lines) {
    const times = count(text, line);
    if (times !== 1) {
      fail(`"${line}" said ${times} times, not once`);
      continue;
    }
    const here = text.indexOf(line);
    if (here < at) fail(`"${line}" said before the line that comes before it`);
    at = here;
  }
}
function notSaid(heard, fail, lines, why) {
  const text = heard.said.map(plain).join('\n');
  for (const line of lines) if (text.includes(line)) fail(`"${line}" said again (${why})`);
}
// The log's own name said with its news, on each update.
function noLogName(heard, fail) {
  if (heard.said.some((s) => /^Izpis programa\b/.test(s))) fail('the log\'s name "Izpis programa" said with its update');
}
// An answer heard once is its key echo; said again as a line of the console is twice.
function answerOnce(heard, fail, answer) {
  const echoed = heard.keys.join('');
  if (!echoed.includes(answer)) fail(`the answer "${answer}" not echoed as typed (keys: ${heard.keys.join(' ')})`);
  const again = heard.said.flatMap((s) => s.split('\n')).map((s) => plain(s.replace(/^Izpis programa\b/, '')));
  if (again.includes(answer)) fail(`the answer "${answer}" said again after its echo`);
}

// The program's output, as the Linux program writes it, split where it waits
// for each answer: part i is what follows answer i (part 0 what comes first).
async function outputParts(answers) {
  const { stdout, stderr } = await linuxConsole(answers, false);
  const prompts = ['Velikost trapeznega navoja =', 'Dolzina ostalega dela gredi =', 'Korak trapeznega navoja =',
    'Število ovojev ='];
  const lines = linesOf(stdout);
  const parts = [[]];
  for (const line of lines) {
    parts[parts.length - 1].push(line);
    if (prompts.includes(line) && parts.length <= answers.length) parts.push([]);
  }
  return { parts, note: linesOf(stderr) };
}

const canvasName = (values) => `Model gredi s trapeznim navojem: velikost navoja ${values[0]}, dolžina ostalega dela ` +
  `${values[1]}, korak ${values[2]}, število ovojev ${values[3]}`;

// Orca in the input's focus mode, where typed digits are the field's: at
// load it sometimes stays in browse mode; out of the field and back puts it right.
async function intoFocusMode(reader, desktop) {
  for (let tries = 0; tries < 3 && reader.mode() !== 'Focus mode'; tries++) {
    await reader.during(() => desktop.key('shift+Tab'), { quietMs: 1000, what: 'out of the input' });
    await reader.during(() => desktop.key('Tab'), { quietMs: 1000, what: 'back into the input' });
  }
}

// Loads the page and checks what is said until the first prompt: first, the
// output before the first answer. The page's loading message is said at most
// once: only where the engine shows the page to Orca before the program has
// started (Chromium, mostly, from a server); Firefox shows it at its load, by
// when the program has started on this machine and the message is gone.
async function load(run, browserOpen, first) {
  let browser = null;
  await run.step('load', async () => {
    browser = await browserOpen();
  }, { sign: /Velikost trapeznega navoja/, quietMs: 2000, ms: 60000 }, (heard, fail) => {
    const loading = 'Program se nalaga …';
    const times = count(heard.said.map(plain).join('\n'), loading);
    if (times > 1) fail(`"${loading}" said ${times} times`);
    saidOnceInOrder(heard, fail, first);
    noLogName(heard, fail);
  });
  return browser;
}

async function dialogue(desktop, reader, url, engine) {
  const run = scenario('the dialogue', reader);
  const answers = ['20', '50', '5', '5'];
  const { parts } = await outputParts(answers);
  const browser = await load(run, () => desktop.openBrowser(engine, url), parts[0]);
  try {
    await intoFocusMode(reader, desktop);
    for (let i = 0; i < answers.length; i++) {
      const last = i === answers.length - 1;
      const sign = last ? /translacija v z osi/ : new RegExp(parts[i + 1][parts[i + 1].length - 1].replace(/[=]/g, '.'));
      await run.step(`answer ${i + 1} (${answers[i]})`, async () => {
        await desktop.type(answers[i]);
        await desktop.key('Return');
      }, { sign, quietMs: 2000, ms: 30000 }, (heard, fail) => {
        answerOnce(heard, fail, answers[i]);
        noLogName(heard, fail);
        saidOnceInOrder(heard, fail, parts[i + 1]);
        notSaid(heard, fail, parts.slice(0, i + 1).flat(), 'it stood in the console before');
        if (!last) return;
        const name = canvasName(answers);
        const named = heard.said.findIndex((s) => s.includes(name));
        if (named < 0) fail(`the canvas not named in full ("${name}")`);
        if (heard.said.some((s) => /^Model gredi\b/.test(s) && !s.includes(name))) fail('the canvas named in part');
        const after = heard.said.slice(Math.max(named, 0));
        if (after.some((s) => /\bentry\b|Odgovor in Enter/.test(s))) fail('the closed input said after the canvas');
      });
    }
    const keyStep = async (stepName, press, expected) => run.step(stepName, press, { sign: null, quietMs: 2000 },
      (heard, fail) => {
        // The same key again may be said with its count.
        const times = heard.said.filter((s) => plain(s).replace(/ \(\d+-krat\)$/, '') === expected).length;
        if (times !== 1) fail(`"${expected}" said ${times} times, not once`);
        const navigation = heard.said.find((s) => /^No more\b|^Not found\b|^Wrapping to/.test(s));
        if (navigation) fail(`Orca took the key for its own navigation ("${navigation}")`);
      });
    await keyStep('c on the canvas', () => desktop.key('c'), 'C: rotacija okrog x osi');
    const buttonKey = async () => browser.evaluate(
      `document.activeElement.dataset.tipka ? document.activeElement.textContent : ''`);
    const key = (text) => `${text.trim()[0]}: ${plain(text).slice(2)}`;
    let button = '';
    await run.step('Tab to the key buttons', () => desktop.key('Tab'), { quietMs: 1500 });
    button = await buttonKey();
    if (!button) run.failures.push('the dialogue, Tab to the key buttons: the focus is not on a key\'s button');
    else await keyStep(`Space on the ${button[0]} button`, () => desktop.key('space'), key(button));
    await run.step('Tab to the next key button', () => desktop.key('Tab'), { quietMs: 1500 });
    button = await buttonKey();
    if (!button) {
      run.failures.push('the dialogue, Tab to the next key button: the focus is not on a key\'s button');
    } else {
      await keyStep(`Enter on the ${button[0]} button`, () => desktop.key('Return'), key(button));
      await keyStep(`Enter on the ${button[0]} button again`, () => desktop.key('Return'), key(button));
    }
    // A size the page refuses, typed into its field and applied with Enter.
    await browser.evaluate(`document.getElementById('sirina').focus(), true`);
    await reader.during(() => Promise.resolve(), { quietMs: 1500, what: 'the width field' });
    await run.step('a width of 0', async () => {
      await desktop.key('ctrl+a');
      await desktop.type('0');
      await desktop.key('Return');
    }, { quietMs: 2000 });
    await pageMessageOnce(run, browser, '#velikost-napaka');
    // The browser takes the WebGL context away, and gives it back.
    await run.step('the context lost', () => browser.evaluate(
      `(window.contextLoser = Module.ctx.getExtension('WEBGL_lose_context'), contextLoser.loseContext(), true)`),
    { quietMs: 2000 });
    await pageMessageOnce(run, browser, '#kontekst');
    await run.step('the context back', () => browser.evaluate('(contextLoser.restoreContext(), true)'),
      { quietMs: 2000 });
    await pageMessageOnce(run, browser, '#sprememba');
  } finally {
    await browser.close();
  }
  return run;
}

// The text of the page's element for a message, said once in the step before;
// a message that the page shows while it loads at most once in Firefox, which
// shows Orca no page before its load (see load).
async function pageMessageOnce(run, browser, selector, whileLoading = false) {
  const step = run.steps[run.steps.length - 1];
  let text = '';
  try {
    text = await poll(async () => plain(await browser.evaluate(
      `(document.querySelector(${JSON.stringify(selector)}) || { textContent: '' }).textContent`).catch(() => '')),
    10000, `a message in ${selector}`);
  } catch (e) {
    // said below
  }
  const problems = [];
  if (!text) problems.push(`the page shows no message in ${selector}`);
  else {
    const times = step.heard.said.map(plain).join('\n').split(text).length - 1;
    const fine = whileLoading && browser.engine === 'firefox' ? times <= 1 : times === 1;
    if (!fine) problems.push(`its message "${text}" said ${times} times, not once`);
  }
  step.problems.push(...problems);
  for (const problem of problems) run.failures.push(`${run.name}, ${step.name}: ${problem}\n  Orca said:\n${quote(step.heard.said)}`);
}

async function noteScenario(desktop, reader, url, engine) {
  const run = scenario('a note', reader);
  const { parts, note } = await outputParts(['abc']);
  const browser = await load(run, () => desktop.openBrowser(engine, url), parts[0]);
  try {
    await intoFocusMode(reader, desktop);
    await run.step('abc at the first prompt', async () => {
      await desktop.type('abc');
      await desktop.key('Return');
    }, { sign: /translacija v z osi/, quietMs: 2000, ms: 30000 }, (heard, fail) => {
      saidOnceInOrder(heard, fail, note);
      saidOnceInOrder(heard, fail, parts[1]);
      notSaid(heard, fail, parts[0], 'it stood in the console before');
      noLogName(heard, fail);
    });
  } finally {
    await browser.close();
  }
  return run;
}

async function noWebGlScenario(desktop, reader, url, engine) {
  const run = scenario('no WebGL', reader);
  let browser = null;
  await run.step('the answers from a link', async () => {
    browser = await desktop.openBrowser(engine, `${url}?odgovori=20%0A50%0A5%0A5`, { webgl: false });
  }, { sign: /WebGL/, quietMs: 2500, ms: 60000 });
  try {
    await pageMessageOnce(run, browser, '#brez-webgl');
  } finally {
    await browser.close();
  }
  return run;
}

async function longLinkScenario(desktop, reader, url, engine) {
  const run = scenario('a long link', reader);
  const { parts } = await outputParts(['20', '50', '5', '5']);
  // From a file: an address of a mebibyte is more than a request's header holds.
  const page = pathToFileURL(path.join(settings.webDir, pageName)).href;
  const browser = await load(run, () => desktop.openBrowser(engine, page), parts[0]);
  try {
    // Too long for a command line: the browser is sent there as its address bar sends it.
    await run.step('a link with an answer of a mebibyte and a digit', () => browser.navigate(`${page}?odgovori=${'1'.repeat((1 << 20) + 1)}`),
    { sign: engine === 'firefox' ? null : /Povezava ni uporabljena/, quietMs: 2500, ms: 60000 });
    await pageMessageOnce(run, browser, '#povezava-napaka', true);
  } finally {
    await browser.close();
  }
  return run;
}

function writeTranscript(engine, runs, seconds) {
  const text = runs.map((run) => run.steps.map((s) => [
    `== ${run.name}: ${s.name}${s.problems.length ? ' — FAILED' : ''}`,
    ...s.heard.all.filter((e) => e.kind !== 'stop').map((e) => `  ${e.kind === 'speak' ? '' : `[${e.kind}] `}${e.text.replace(/\n/g, '⏎')}`),
    ...s.problems.map((p) => `  !! ${p}`),
  ].join('\n')).join('\n')).join('\n') + `\n\n${seconds.toFixed(1)} s\n`;
  fs.writeFileSync(path.join(settings.outputDir, `screen-reader-${engine}.txt`), text);
}

test('Orca says the page\'s words once, in order, and every key, in each engine', { timeout: 1500000 }, async (t) => {
  requireSettings('webDir', 'linuxProgram');
  const server = await serveFolder(settings.webDir);
  const desktop = await startDesktop();
  t.after(async () => {
    await desktop.stop();
    await server.close();
  });
  const url = server.url + pageName;
  for (const engine of engines) {
    await t.test(engine, async (t) => {
      const started = Date.now();
      runs = [];
      const these = runs;
      t.after(() => writeTranscript(engine, these, (Date.now() - started) / 1000));
      for (const body of [dialogue, noteScenario, noWebGlScenario, longLinkScenario]) {
        const reader = await desktop.startOrca();
        try {
          const run = await body(desktop, reader, url, engine);
          // Orca's own account of why it said or dropped each thing, for a failure.
          if (run.failures.length) {
            fs.copyFileSync(reader.debugFile, path.join(settings.outputDir,
              `screen-reader-${engine}-${run.name.replace(/ /g, '-')}-orca-debug.txt`));
          }
        } finally {
          await reader.stop();
        }
      }
      const seconds = (Date.now() - started) / 1000;
      const failures = these.flatMap((run) => run.failures);
      assert.equal(failures.length, 0, `${engine} (${seconds.toFixed(0)} s):\n${failures.join('\n')}`);
    });
  }
});
