'use strict';
// The page's console in each browser engine against the Linux program: the
// console text for a table of answers, lines ended by CR and a short answer
// across a line's first mebibyte, each prompt before its read and the
// window only after the dialogue, random answers, answers from the address,
// and the page's word while the program loads.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');

const {
  engineChecks, greeting, lastHelpLine, linuxConsole, noExceptions, openProgram, pageConsole, pageWithScriptFirst,
  prompts, typeLine, variantUrl,
} = require('./every_engine.js');
const { consoleText, consoleTextScript, stateIs, states, waitForPicture, waitForState } = require('./page_kit.js');

const { check, inEveryEngine } = engineChecks();

check('the console shows what the Linux program writes, stderr set apart', async (t) => {
  const cases = [
    { name: 'one answer per line', lines: ['20', '50', '5', '5'] },
    { name: 'all on one line', lines: ['20.3 12.5 4 3.5'] },
    { name: 'empty lines before answers', lines: ['', '20', '', '', '50', '5 5'] },
    { name: 'a decimal comma', lines: ['20', '12,5'] },
    { name: 'text at the first prompt', lines: ['abc'] },
    { name: 'a refused turn count', lines: ['20', '50', '5', '20000'] },
    { name: 'a refused thread size, then answers', lines: ['1e10 50 5 5'] },
    { name: 'the end of input at once', lines: [], endInput: true },
    { name: 'the end of input after two answers', lines: ['24', '30'], endInput: true },
    { name: 'the end of input by the button', lines: ['24 30', '4'], endInput: 'button' },
    { name: 'the letter S with caron typed', lines: ['Š'] },
    // Where glibc's formatted read and emscripten's musl differ.
    { name: 'a NaN with its parenthesis', lines: ['20 50 NaN(0x1) 5'] },
    { name: 'an exponent without digits, a bare hexadecimal point', lines: ['20 1e 0x. 5'] },
    { name: 'a word that begins like nan', lines: ['nope'] },
    // Words cut short by the line end: the note and the prompts come with no
    // further line typed.
    { name: 'n and Enter', lines: ['n'] },
    { name: 'na and Enter', lines: ['na'] },
    { name: 'in and Enter', lines: ['in'] },
    { name: 'infinit and Enter', lines: ['infinit'] },
    { name: 'exponents cut by the line end', lines: ['20e', '50e+', '5E-', '5e'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const want = await linuxConsole(c.lines, c.endInput);
      const page = await openProgram(tt);
      const got = await pageConsole(page, c.lines, c.endInput);
      assert.equal(got.stdout, want.stdout);
      assert.equal(got.stderr, want.stderr);
      await noExceptions(page);
    });
  }
});

// Lines that the page's own field cannot hold, sent as the page sends a line
// (its bytes and an LF), as the Linux program gets them over a pipe: a CR
// (an address can hold one), a short answer where a line's first mebibyte
// ends, which is read whole, and answers of a mebibyte and a byte more.
check('CR alone and CR LF end a line, and a short answer is read across a line\'s first mebibyte', async (t) => {
  const cases = [
    { name: 'lines ended by CR alone', lines: ['20\r50\r5\r5'] },
    { name: 'text before a CR LF', lines: ['abc\r'] },
    { name: 'text before a CR alone', lines: ['20\rabc\r50 5 5'] },
    { name: 'an answer across the line\'s first mebibyte', lines: ['20' + ' '.repeat(1048572) + '12345 5 5'] },
    // An answer of the longest length that is read, and one a byte longer.
    { name: 'an answer of exactly a mebibyte', lines: ['0'.repeat(1048574) + '12', '50 5 5'] },
    { name: 'an answer a byte longer than a mebibyte', lines: ['0'.repeat(1048575) + '12', '50 5 5'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const want = await linuxConsole(c.lines);
      const page = await openProgram(tt);
      await waitForState(page, states.waiting, 'the first read');
      await page.evaluate(`${JSON.stringify(c.lines)}.forEach((line) => Module.sendLine(line))`);
      await page.waitFor(`${consoleTextScript('izhod')}.endsWith(${JSON.stringify(lastHelpLine)})`, 30000,
        'the key help');
      assert.equal(await consoleText(page, 'izhod'), want.stdout);
      assert.equal(await consoleText(page, 'napake'), want.stderr);
      await noExceptions(page);
    });
  }
});

check('each prompt is shown before its read, and the window only after the dialogue', async (t) => {
  const page = await openProgram(t);
  const out = () => consoleText(page, 'izhod');
  const hidden = `document.getElementById('okno-del').hidden && document.getElementById('platno').offsetWidth === 0`;
  let shown = greeting + prompts[0];
  await waitForState(page, states.waiting, 'the first read');
  assert.equal(await out(), shown);
  assert.equal(await page.evaluate(hidden), true, 'the canvas shows while the dialogue waits');
  for (const [i, answer] of ['20', '50', '5'].entries()) {
    await typeLine(page, answer);
    shown += prompts[i + 1];
    await page.waitFor(`${stateIs(states.waiting)} && ${consoleTextScript('izhod')} === ${JSON.stringify(shown)}`,
      20000, `prompt ${i + 2}`);
    assert.equal(await page.evaluate(hidden), true, 'the canvas shows while the dialogue waits');
    assert.equal(await page.evaluate(`Number(document.body.dataset.slike)`), 0);
  }
  await typeLine(page, '5');
  await waitForPicture(page);
  const view = await page.evaluate(`(() => {
    const c = document.getElementById('platno');
    return { width: c.width, height: c.height, shownWidth: c.offsetWidth, title: document.title,
             focused: document.activeElement === c, inputOff: document.getElementById('vnos').disabled };
  })()`);
  assert.deepEqual(view, { width: 500, height: 500, shownWidth: 500, title: 'Navojna gred', focused: true,
    inputOff: true });
  // The echo of what was typed is the terminal's, not the program's output.
  assert.equal(await consoleText(page, 'vnos'), '20\n50\n5\n5\n');
});

// Random answers of the kinds that tests/support/random_answers.h makes for
// the Linux program's own tests (numbers of every size and form, words the
// formatted read takes, junk, empty lines, several answers on one line), but
// neither its generator nor its list: a seeded mulberry32 here, since Node
// has no std::mt19937, and no raw bytes, which nobody types into a page;
// letters beyond ASCII instead. Each is checked against the Linux program
// given the same lines.
function randomLines(seed) {
  let state = seed >>> 0;
  const next = () => { // mulberry32
    state = (state + 0x6d2b79f5) >>> 0;
    let x = state;
    x = Math.imul(x ^ (x >>> 15), x | 1);
    x ^= x + Math.imul(x ^ (x >>> 7), x | 61);
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
  const pick = (list) => list[Math.floor(next() * list.length)];
  const words = ['inf', '-inf', 'nan', 'NaN(0x1)', 'infinity', '1e39', '1e30', '1e9', '-1e9', '10001', '1e300',
    '0', '-0', '0x1p3', 'abc', '+', '-', '.', 'e5', '1e', '1e-400', '3.5.2', '5,5', ',25', 'Š', 'čšž', '½'];
  const lines = [''];
  const tokens = 2 + Math.floor(next() * 12);
  for (let i = 0; i < tokens; i++) {
    const kind = Math.floor(next() * 10);
    let token;
    if (kind < 3) token = String(Math.floor(next() * 24) - 4) + (next() < 0.4 ? `.${Math.floor(next() * 10)}` : '');
    else if (kind < 5) token = pick(words);
    else if (kind < 6) token = Array.from({ length: 6 + Math.floor(next() * 35) }, () => Math.floor(next() * 10)).join('');
    else token = String(Math.floor(next() * 60));
    lines[lines.length - 1] += token;
    if (next() < 0.4) {
      lines.push('');
      if (next() < 0.25) lines.push('');
    }
    else lines[lines.length - 1] += pick([' ', '\t', '  ']);
  }
  return lines;
}

check('random answers never hang or crash the page, and it writes what the Linux program writes', async (t) => {
  for (let seed = 1; seed <= 12; seed++) {
    const lines = randomLines(1812 + seed);
    await t.test(JSON.stringify(lines), async (tt) => {
      const want = await linuxConsole(lines, true);
      const page = await openProgram(tt);
      const got = await pageConsole(page, lines, true);
      assert.equal(got.stdout, want.stdout);
      assert.equal(got.stderr, want.stderr);
      await waitForPicture(page, 1, 60000);
      await noExceptions(page);
    });
  }
});

check('answers from the address stand after their prompts, as typed ones do', async (t) => {
  const page = await openProgram(t, '?odgovori=20%0A50+5%0A%0A5');
  await waitForPicture(page);
  const text = await page.evaluate(`document.getElementById('izpis').textContent`);
  assert.ok(text.startsWith(greeting + prompts[0] + '20\n' + prompts[1] + '50 5\n' + prompts[2] + prompts[3] +
    '\n5\n'), text);
});

check('the page says that the program is loading until it starts', async (t) => {
  const name = pageWithScriptFirst(`(() => {
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = (...args) => new Promise((resolve) => {
      window.startProgram = () => resolve(instantiate.apply(WebAssembly, args));
    });
  })();`);
  const page = await openProgram(t, '', variantUrl() + name);
  await page.waitFor('typeof window.startProgram === "function"', 30000, 'the held start');
  const loading = () => page.evaluate(`({ state: document.body.dataset.stanje,
    shown: document.getElementById('nalaganje').offsetHeight > 0,
    text: document.getElementById('nalaganje').textContent, console: document.getElementById('izpis').textContent })`);
  assert.deepEqual(await loading(), { state: states.loading, shown: true, text: 'Program se nalaga …', console: '' });
  await page.evaluate('window.startProgram(), true');
  await waitForState(page, states.waiting, 'the first read');
  const started = await loading();
  assert.equal(started.shown, false);
  assert.equal(started.console, greeting + prompts[0]);
});

inEveryEngine('console');
