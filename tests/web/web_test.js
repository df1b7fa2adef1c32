'use strict';
// The page in each browser engine against the Linux program: the built file
// and its zip, the console text for a table of answers, the pictures after
// keys and a resize and of unusual shafts, random answers, the worst accepted
// answers, the file opened from disk, a browser that refuses memory, one
// whose WebAssembly cannot start and one without WebGL. The same checks run
// in every engine of NAVOJNA_WEB_ENGINES (by default chromium, firefox and
// webkit; see browser.js), one after the other. Also the page for keyboard
// and screen-reader users (axe-core, Tab out of the canvas, the picture's
// name, what a key changed), the size fields' refusals, and the page's
// address to share, its saved picture and its new start.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { test } = require('node:test');
const { pathToFileURL } = require('node:url');

const { engines, launchBrowser, serveFolder, withDeadline } = require('./browser.js');
const {
  axeViolations, checkList, consoleText, consoleTextScript, frameCount, linuxPicturesOf, pageName,
  requireSettings, savedPicture, settings, stateIs, states, waitForPicture, waitForState,
} = require('./page_kit.js');
const { comparePictures, webTolerance } = require('./pictures.js');
const { decodePng } = require('./png.js');

const { webDir, linuxProgram, referenceDir, outputDir } = settings;
const testedEngines = (process.env.NAVOJNA_WEB_ENGINES || engines.join(',')).split(',');

const greeting = 'Dobrodosli v programu za 3D izris trapezne navojne gredi   \n' +
  'Podaj naslednje podatke za izris gredi\n';
const prompts = ['Velikost trapeznega navoja =  \n', 'Dolzina ostalega dela gredi =  \n',
  'Korak trapeznega navoja = \n', 'Število ovojev = \n\n'];
const lastHelpLine = '(H,N) translacija  v z osi \n';

// The pictures' tolerance is webTolerance (pictures.js). The emulation
// lights per vertex, as Mesa does, and the layer splits each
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

// The checks, in order: one browser and one server for all of them.
const { check, runAll } = checkList();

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
  return withDeadline(done, 20000, 'the Linux program\'s dialogue').finally(() => {
    child.kill('SIGKILL');
  }).then(() => withDeadline(stderrRead, 10000, 'the Linux program\'s stderr')).then(() => ({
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

// The files of a zip, by name: stored or deflated, as cmake -E tar writes them.
function zipEntries(file) {
  const end = file.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, 'not a zip file');
  const count = file.readUInt16LE(end + 10);
  let at = file.readUInt32LE(end + 16);
  const entries = new Map();
  for (let i = 0; i < count; i++) {
    assert.equal(file.readUInt32LE(at), 0x02014b50, 'a broken central directory');
    const method = file.readUInt16LE(at + 10);
    const size = file.readUInt32LE(at + 20);
    const nameLength = file.readUInt16LE(at + 28);
    const local = file.readUInt32LE(at + 42);
    const name = file.toString('utf8', at + 46, at + 46 + nameLength);
    assert.equal(file.readUInt32LE(local), 0x04034b50, `a broken local header for ${name}`);
    const dataAt = local + 30 + file.readUInt16LE(local + 26) + file.readUInt16LE(local + 28);
    const data = file.subarray(dataAt, dataAt + size);
    assert.ok(method === 0 || method === 8, `${name}: compression method ${method}`);
    entries.set(name, method === 0 ? data : zlib.inflateRawSync(data));
    at += 46 + nameLength + file.readUInt16LE(at + 30) + file.readUInt16LE(at + 32);
  }
  return entries;
}

// The file's size, raw and gzipped; the diagnostics say it.
check('the built folder holds one page of its own, small, and its zip that page, README.txt and LICENSE', (t) => {
  const files = fs.readdirSync(webDir).sort();
  const zips = files.filter((name) => /^navojna-gred-\d+\.\d+\.\d+-web\.zip$/.test(name));
  assert.equal(zips.length, 1, `one zip: ${files.join(', ')}`);
  assert.deepEqual(files, [pageName, ...zips].sort());
  const version = /^navojna-gred-(\S+)-web\.zip$/.exec(zips[0])[1];
  const entries = zipEntries(fs.readFileSync(path.join(webDir, zips[0])));
  assert.deepEqual([...entries.keys()].sort(), ['LICENSE', 'README.txt', pageName]);
  const page = fs.readFileSync(path.join(webDir, pageName));
  assert.ok(entries.get(pageName).equals(page), 'the zip\'s page is not the built one');
  assert.ok(entries.get('LICENSE').equals(fs.readFileSync(path.join(referenceDir, '..', '..', 'LICENSE'))));
  const readme = entries.get('README.txt').toString();
  assert.equal(readme.split('\n')[0], `Navojna gred ${version} in a browser`);
  assert.match(readme, /navojna-gred\.html/);
  assert.match(readme, /LICENSE/);
  const gzipped = zlib.gzipSync(page, { level: 9 }).length;
  t.diagnostic(`${pageName}: ${page.length} bytes, ${gzipped} gzipped`);
  assert.ok(page.length < 400 * 1024, `${page.length} bytes`);
  // Nothing that a browser would fetch beside the file.
  assert.doesNotMatch(page.toString(), /<script[^>]*\ssrc=|<link[^>]*\shref=|fetch\(|XMLHttpRequest/);
});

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

check('each prompt is shown before its read, and the window only after the dialogue', async (t) => {
  const page = await openProgram(t);
  const out = () => consoleText(page, 'izhod');
  const hidden = `document.getElementById('okno-del').hidden && document.getElementById('okno').offsetWidth === 0`;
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
    const c = document.getElementById('okno');
    return { width: c.width, height: c.height, shownWidth: c.offsetWidth, title: document.title,
             focused: document.activeElement === c, inputOff: document.getElementById('vnos').disabled };
  })()`);
  assert.deepEqual(view, { width: 500, height: 500, shownWidth: 500, title: 'Navojna gred', focused: true,
    inputOff: true });
  // The echo of what was typed is the terminal's, not the program's output.
  assert.equal(await consoleText(page, 'vnos'), '20\n50\n5\n5\n');
});

// Pictures as the page shows them, and the comparison with a tolerance.
async function canvasPicture(page) {
  return page.canvasPicture('#okno');
}

function compare(observed, expected, name, tolerance = webTolerance) {
  name = `${engine}-${name}`;
  const { share, largest, beyond2, beyond8 } =
    comparePictures(observed, expected, name, outputDir, tolerance);
  measured.push(`${name}: ${(100 * beyond2).toFixed(3)} % beyond 2 levels, ` +
    `${(100 * beyond8).toFixed(3)} % beyond 8, largest ${largest}`);
  return { share, largest };
}

check('the pictures match the committed reference pictures', async (t) => {
  for (const [answers, reference] of [['20+50+5+5', 'shaft-20-50-5-5'], ['24+30+4+3.5', 'shaft-24-30-4-3.5']]) {
    await t.test(reference, async (tt) => {
      const page = await openProgram(tt, `?odgovori=${answers}`);
      await waitForPicture(page);
      const expected = decodePng(fs.readFileSync(path.join(referenceDir, `${reference}.png`)));
      const measured = compare(await canvasPicture(page), expected, `web-${reference}`);
      tt.diagnostic(`${reference}: ${(100 * measured.share).toFixed(3)} % beyond ${webTolerance.channel}, ` +
        `largest ${measured.largest}`);
    });
  }
});

// Shafts that the two defaults do not show: the chamfer through the axis (a
// thread size below the chamfer), no pitch, a negative rest, and a negative
// rest, pitch and turn count.
check('unusual shafts look as the Linux program draws them', async (t) => {
  const shafts = ['3 50 5 5', '20 50 0 5', '20 -30 5 5', '20 -10 -5 -3'];
  for (const answers of shafts) {
    await t.test(answers, async (tt) => {
      const linux = await linuxPicturesOf(answers);
      const page = await openProgram(tt, `?odgovori=${answers.replace(/ /g, '+')}`);
      await waitForPicture(page);
      compare(await canvasPicture(page), linux('first'), `web-shaft-${answers.replace(/ /g, '_')}`);
      await noExceptions(page);
    });
  }
});

// The eleven keys one after the other, then C with Shift, then a resize.
const keySequence = 'cvzpmljukhn';

check('the keys and a resize change the picture as they change the Linux program\'s', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { keys: `${keySequence}c` });

  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  compare(await canvasPicture(page), linux('first'), 'web-first');
  const frames = () => frameCount(page);

  // Keys typed into an input of the page are not GLUT's, and an unbound key
  // is nothing: the first key on the canvas then matches the first Linux one.
  await page.evaluate(`document.getElementById('sirina').focus()`);
  await page.pressKey('c');
  await page.pressKey('p');
  await page.evaluate(`document.getElementById('okno').focus()`);
  await page.pressKey('a');
  await page.pressKey('1');
  const presses = [...keySequence].map((key) => ({ key, shift: false }));
  presses.push({ key: 'C', shift: true });
  for (const [i, press] of presses.entries()) {
    const before = await frames();
    await page.pressKey(press.key, { shift: press.shift });
    await waitForPicture(page, before + 1, 20000);
    compare(await canvasPicture(page), linux(`key-${i + 1}`), `web-key-${i + 1}-${press.key}`);
  }

  const beforeResize = await frames();
  await page.evaluate(`(() => {
    document.getElementById('sirina').value = '400';
    document.getElementById('visina').value = '300';
    document.getElementById('spremeni').click();
  })()`);
  await waitForPicture(page, beforeResize + 1, 20000);
  const resized = await canvasPicture(page);
  assert.equal(`${resized.width}x${resized.height}`, '400x300');
  compare(resized, linux('resized'), 'web-resized');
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

const shaftPixels = (picture) => {
  let n = 0;
  for (let i = 0; i < picture.rgb.length; i += 3) {
    n += !(picture.rgb[i] === 0 && picture.rgb[i + 1] === 0 && picture.rgb[i + 2] === 255);
  }
  return n;
};

// 10 000 turns of pitch 5 fit the view as a line a pixel thin: the picture is
// the Linux program's, and the line is there.
check('the worst accepted answers draw', async (t) => {
  const linux = (await linuxPicturesOf('20 50 5 10000', { ms: 240000 }))('first');

  const page = await openProgram(t, '?odgovori=20+50+5+10000');
  await waitForPicture(page, 1, 240000);
  const picture = await canvasPicture(page);
  compare(picture, linux, 'web-10000-turns');
  assert.ok(shaftPixels(picture) >= shaftPixels(linux) / 2,
    `${shaftPixels(picture)} pixels of the shaft, the Linux program shows ${shaftPixels(linux)}`);
  assert.equal(await consoleText(page, 'napake'), '');
  await noExceptions(page);
});

// A copy of the page with script run before its own, in a folder of its own:
// what WebDriver classic cannot do for WebKit, done the same way for all.
const variantRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-variants-'));
process.on('exit', () => fs.rmSync(variantRoot, { recursive: true, force: true }));
let variants = 0;
function pageWithScriptFirst(script) {
  const text = fs.readFileSync(path.join(webDir, pageName), 'utf8');
  assert.match(text, /<head>/);
  const name = `variant-${++variants}.html`;
  fs.writeFileSync(path.join(variantRoot, name), text.replace('<head>', `<head>\n<script>${script}</script>`));
  return name;
}
let variantServer;

check('a browser that refuses more memory gets a message in the console, not a blank page', async (t) => {
  const name = pageWithScriptFirst(`WebAssembly.Memory.prototype.grow = function() {
    throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
  };`);
  const page = await openProgram(t, '?odgovori=20+50+5+10000', variantServer.url + name);
  await page.waitFor(`/pomnilnika/.test(document.getElementById('izpis').textContent)`, 120000,
    'a message about memory');
  const text = await page.evaluate(`document.getElementById('izpis').textContent`);
  assert.match(text, /ni dovolj pomnilnika|dovolj pomnilnika za ta model/);
});

// What the page shows instead of the canvas, once it has given up.
async function givenUp(page, what) {
  await waitForState(page, states.failed, what);
  return page.evaluate(`({
    console: document.getElementById('izpis').textContent,
    canvas: document.getElementById('okno').offsetWidth,
    inputOff: document.getElementById('vnos').disabled,
  })`);
}

check('a browser without WebGL gets a message instead of a blank canvas', async (t) => {
  const plain = await launchBrowser(engine, { webgl: false });
  t.after(() => plain.close());
  const page = await plain.newPage();
  await page.goto(`${server.url}${pageName}?odgovori=20+50+5+5`);
  const seen = await givenUp(page, 'the message');
  assert.equal(await page.evaluate(
    `!document.getElementById('brez-webgl').hidden && document.getElementById('brez-webgl').offsetHeight > 0`), true);
  assert.equal(seen.canvas, 0);
  assert.match(seen.console, /ne podpira WebGL/);
  await page.close();
});

check('a page whose WebAssembly cannot start says so', async (t) => {
  const cases = [
    { name: 'no WebAssembly', script: 'delete window.WebAssembly;', message: /ne more zagnati: ne pozna WebAssembly/ },
    {
      name: 'WebAssembly that refuses the program',
      script: `WebAssembly.instantiate = () => Promise.reject(new WebAssembly.CompileError('planted'));`,
      message: /Programa ni bilo mogoče zagnati: brskalnik WebAssembly ni zagnal \(CompileError: planted\)/,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const page = await openProgram(tt, '?odgovori=20+50+5+5', variantServer.url + pageWithScriptFirst(c.script));
      const seen = await givenUp(page, `a message for ${c.name}`);
      assert.match(seen.console, c.message);
      assert.equal(seen.canvas, 0);
      assert.equal(seen.inputOff, true);
    });
  }
});

// From disk nothing is fetched: the file is all there is. It lies in a
// folder like a student's, whose path has blanks and letters with carons
// (escaped in the address), and the address it gives for its answers opens
// it again with them.
check('the page opened from disk works as served, from a folder with blanks and carons', async (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-disk-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const folder = path.join(root, 'Moji projekti', 'Žiga', 'naloga 3 čšž');
  fs.mkdirSync(folder, { recursive: true });
  const file = path.join(folder, pageName);
  fs.copyFileSync(path.join(webDir, pageName), file);
  const lines = ['20 50', '5', '5'];
  const want = await linuxConsole(lines, false);
  const page = await openProgram(t, '', pathToFileURL(file).href);
  const got = await pageConsole(page, lines, false);
  assert.equal(got.stdout, want.stdout);
  assert.equal(got.stderr, want.stderr);
  await waitForPicture(page);
  compare(await canvasPicture(page), (await linuxPicturesOf('20 50 5 5'))('first'), 'web-from-disk');
  await noExceptions(page);
  const link = await page.evaluate(`document.getElementById('povezava').href`);
  assert.equal(link, `${pathToFileURL(file).href}?odgovori=20+50%0A5%0A5`);
  const again = await openProgram(t, '', link);
  await waitForPicture(again);
  assert.equal(await consoleText(again, 'izhod'), want.stdout);
  await noExceptions(again);
});

// The page for keyboard and screen-reader users: axe-core's WCAG 2.0 to 2.2
// A and AA rules at the first prompt, in the middle of the dialogue and with
// the window shown.
check('axe-core finds nothing against WCAG 2.2 AA at the first prompt, mid-dialogue and with the window', async (t) => {
  const page = await openProgram(t);
  await waitForState(page, states.waiting, 'the first read');
  assert.deepEqual(await axeViolations(page), [], 'at the first prompt');
  await typeLine(page, '20');
  await page.waitFor(`${stateIs(states.waiting)} && ${consoleTextScript('izhod')}.endsWith(${JSON.stringify(prompts[1])})`,
    20000, 'the second prompt');
  assert.deepEqual(await axeViolations(page), [], 'mid-dialogue');
  await typeLine(page, 'abc'); // a note on stderr, and the window
  await waitForPicture(page);
  assert.notEqual(await consoleText(page, 'napake'), '');
  // The note is an alert, so that it is heard as one; its text is the program's.
  assert.deepEqual(await page.evaluate(`Array.from(document.querySelectorAll('#izpis .napake'))` +
    `.map((s) => s.getAttribute('role'))`), ['alert']);
  assert.deepEqual(await axeViolations(page), [], 'with the window shown');
});

const activeElement = (page) => page.evaluate(`(() => {
  const e = document.activeElement;
  return e === document.body || !e ? 'body' : e.id || (e.dataset.tipka ? 'tipka-' + e.dataset.tipka : e.tagName);
})()`);

check('the keyboard leaves the canvas with Tab both ways, a key\'s button keeps it, and what changed is said', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { keys: 'cc' });
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  assert.equal(await activeElement(page), 'okno');
  // The canvas says what it shows, with the four values, and how its keys go.
  assert.deepEqual(await page.evaluate(`(() => {
    const c = document.getElementById('okno');
    return [c.getAttribute('role'), c.getAttribute('aria-label'),
            document.getElementById(c.getAttribute('aria-describedby')).textContent];
  })()`), ['img', 'Model gredi s trapeznim navojem: velikost navoja 20, dolžina ostalega dela 50, korak 5, ' +
    'število ovojev 5', 'Ko je slika izbrana, jo tipke spreminjajo; Tab gre naprej.']);
  const before = await frameCount(page);
  await page.pressKey('Tab');
  assert.equal(await activeElement(page), 'tipka-c', 'Tab from the canvas');
  await page.evaluate(`document.getElementById('okno').focus()`);
  await page.pressKey('Tab', { shift: true });
  const back = await activeElement(page);
  assert.ok(back !== 'okno' && back !== 'body', `Shift+Tab from the canvas went to ${back}`);
  assert.equal(await frameCount(page), before, 'Tab drew a picture');
  // The console, shown before the window, is reached with the keyboard too.
  assert.equal(await page.evaluate(`document.getElementById('izpis').tabIndex`), 0);

  // Enter and Space on a key's button press it, and the focus stays there.
  await page.evaluate(`document.querySelector('#tipke button[data-tipka="c"]').focus()`);
  for (const [i, key] of ['Enter', 'Space'].entries()) {
    await page.pressKey(key);
    await waitForPicture(page, before + i + 1, 20000);
    assert.equal(await activeElement(page), 'tipka-c', `after ${key}`);
    await page.waitFor(`document.getElementById('sprememba').textContent === 'C: rotacija okrog x osi'`, 10000,
      'what the key changed');
  }
  compare(await canvasPicture(page), linux('key-2'), 'web-button-by-keyboard');
});

// The size fields: each refused size says why beside them, and the window
// keeps its size and picture.
check('the size fields refuse a size outside 1 to 4000 with a reason beside them, and the size stays', async (t) => {
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  const tryThis = (width, height) => page.evaluate(`(() => {
    document.getElementById('sirina').value = ${JSON.stringify(width)};
    document.getElementById('visina').value = ${JSON.stringify(height)};
    document.getElementById('spremeni').click();
    const problem = document.getElementById('velikost-napaka');
    const c = document.getElementById('okno');
    return { shown: !problem.hidden && problem.offsetHeight > 0, why: problem.textContent,
             fields: [document.getElementById('sirina').value, document.getElementById('visina').value],
             canvas: [c.width, c.height, c.offsetWidth],
             invalid: [document.getElementById('sirina').getAttribute('aria-invalid'),
                       document.getElementById('visina').getAttribute('aria-invalid')] };
  })()`);
  const frames = await frameCount(page);
  const cases = [['0', '500', 'Širina'], ['-5', '500', 'Širina'], ['abc', '500', 'Širina'], ['', '500', 'Širina'],
    ['99999', '500', 'Širina'], ['2.5', '500', 'Širina'], ['500', '4001', 'Višina'], ['0', '0', 'Širina.*Višina']];
  for (const [width, height, field] of cases) {
    const seen = await tryThis(width, height);
    assert.equal(seen.shown, true, `${width} x ${height}: no reason shown`);
    assert.match(seen.why, new RegExp(`^${field}: vpišite celo število od 1 do 4000\\.`), `${width} x ${height}`);
    assert.deepEqual(seen.fields, ['500', '500'], `${width} x ${height}`);
    assert.deepEqual(seen.canvas, [500, 500, 500], `${width} x ${height}`);
    assert.deepEqual(seen.invalid, [String(field.startsWith('Širina')), String(field.endsWith('Višina'))]);
  }
  assert.equal(await frameCount(page), frames, 'a refused size drew a picture');
  const good = await tryThis('300', '200');
  assert.equal(good.shown, false);
  assert.deepEqual(good.canvas, [300, 200, 300]);
  await waitForPicture(page, frames + 1);
  await page.waitFor(`document.getElementById('sprememba').textContent === 'Velikost okna: 300 × 200'`, 10000,
    'the new size said');
});

// An engine whose WebGL holds less: one that says so (MAX_VIEWPORT_DIMS) and
// one that gives a smaller drawing buffer without a word. Both are refused,
// and the picture stays as it was.
check('a size the engine\'s drawing buffer cannot hold is refused, and the picture stays', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5');
  const name = pageWithScriptFirst(`(() => {
    const proto = WebGLRenderingContext.prototype;
    const get = proto.getParameter;
    proto.getParameter = function(what) {
      return what === this.MAX_VIEWPORT_DIMS ? new Int32Array([1000, 1000]) : get.call(this, what);
    };
    const width = Object.getOwnPropertyDescriptor(proto, 'drawingBufferWidth').get;
    Object.defineProperty(proto, 'drawingBufferWidth', { get() { return Math.min(width.call(this), 900); } });
  })();`);
  const page = await openProgram(t, '?odgovori=20+50+5+5', variantServer.url + name);
  await waitForPicture(page);
  for (const [side, why] of [[1200, /največ zmore 1000 slikovnih točk na stranico/],
    [950, /tolikšne risalne površine ne zmore/]]) {
    const frames = await frameCount(page);
    const seen = await page.evaluate(`(() => {
      document.getElementById('sirina').value = '${side}';
      document.getElementById('visina').value = '400';
      document.getElementById('spremeni').click();
      return document.getElementById('velikost-napaka').textContent;
    })()`);
    assert.match(seen, why);
    assert.match(seen, new RegExp(`^Brskalnik ne more narisati okna ${side} × 400`));
    // Put back, the buffer is drawn again: the same picture at the same size.
    if (side === 950) await waitForPicture(page, frames + 1);
    assert.deepEqual(await page.evaluate(`[document.getElementById('okno').width, document.getElementById('okno').height]`),
      [500, 500]);
    compare(await canvasPicture(page), linux('first'), `web-refused-${side}`);
  }
});

check('answers from the address stand after their prompts, as typed ones do', async (t) => {
  const page = await openProgram(t, '?odgovori=20%0A50+5%0A%0A5');
  await waitForPicture(page);
  const text = await page.evaluate(`document.getElementById('izpis').textContent`);
  assert.ok(text.startsWith(greeting + prompts[0] + '20\n' + prompts[1] + '50 5\n' + prompts[2] + prompts[3] +
    '\n5\n'), text);
});

// The address after the dialogue holds the lines as typed, and the end of
// the input where it was ended; opened, it gives the same console and picture.
check('the address after a typed dialogue, opened, gives the same console and picture', async (t) => {
  const cases = [
    { lines: ['20', '', '50 5', '5'], search: '?odgovori=20%0A%0A50+5%0A5' },
    { lines: ['24', '30'], endInput: true, search: '?odgovori=24%0A30&konec=' },
    // An answer that cannot be read ends the dialogue, with a note on stderr.
    { lines: ['20 50', 'Š'], search: '?odgovori=20+50%0A%C5%A0' },
  ];
  for (const c of cases) {
    await t.test(c.search, async (tt) => {
      const page = await openProgram(tt);
      await pageConsole(page, c.lines, c.endInput);
      await waitForPicture(page);
      const first = await page.evaluate(`({ search: location.search, href: location.href,
        link: document.getElementById('povezava').href, shown: document.getElementById('povezava').offsetHeight > 0,
        text: document.getElementById('izpis').textContent, stderr: ${consoleTextScript('napake')} })`);
      assert.equal(first.search, c.search);
      assert.equal(first.link, first.href);
      assert.equal(first.shown, true);
      const picture = await canvasPicture(page);
      const again = await openProgram(tt, '', first.link);
      await waitForPicture(again);
      assert.equal(await again.evaluate(`document.getElementById('izpis').textContent`), first.text);
      assert.equal(await consoleText(again, 'napake'), first.stderr);
      compare(await canvasPicture(again), picture, 'web-shared-address');
    });
  }
});

check('the picture saved as a PNG is the canvas\'s, named after the four values', async (t) => {
  const page = await openProgram(t, '?odgovori=24+30+4+3.5');
  await waitForPicture(page);
  await page.pressKey('c'); // a picture the first one is not
  await waitForPicture(page, 2);
  const { name, picture: png } = await savedPicture(page);
  assert.equal(name, 'navojna-gred_24_30_4_3.5.png');
  const shown = await canvasPicture(page);
  compare(png, shown, 'web-saved');
  assert.ok(shaftPixels(png) > 1000, 'the saved picture has no shaft');
});

check('the end of the dialogue is said, and "Znova od začetka" starts a new one', async (t) => {
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  assert.equal(await page.evaluate(`document.getElementById('konec-dialoga').offsetHeight > 0 && ` +
    `document.getElementById('vnos').disabled`), true);
  await page.evaluate(`document.getElementById('znova').click()`);
  // The old page goes while it is asked: an engine may fail that question,
  // and it is asked again of the new page, within the one deadline.
  const deadline = Date.now() + 30000;
  for (;;) {
    try {
      await page.waitFor(`${stateIs(states.waiting)} && location.search === ''`,
        Math.max(1000, deadline - Date.now()), 'a new dialogue');
      break;
    } catch (error) {
      if (/^waited /.test(error.message) || Date.now() > deadline) throw error;
    }
  }
  assert.equal(await consoleText(page, 'izhod'), greeting + prompts[0]);
  assert.equal(await consoleText(page, 'vnos'), '');
  assert.equal(await page.evaluate(`document.getElementById('vnos').disabled || ` +
    `document.getElementById('konec-dialoga').offsetHeight > 0`), false);
});

check('the page says that the program is loading until it starts', async (t) => {
  const name = pageWithScriptFirst(`(() => {
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = (...args) => new Promise((resolve) => {
      window.startProgram = () => resolve(instantiate.apply(WebAssembly, args));
    });
  })();`);
  const page = await openProgram(t, '', variantServer.url + name);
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

check('a screenshot of the page for the README', async (t) => {
  const page = await openProgram(t);
  await pageConsole(page, ['20', '50', '5', '5'], false);
  await waitForPicture(page);
  await page.evaluate(`document.getElementById('izpis').scrollTop = 0`);
  fs.writeFileSync(path.join(outputDir, `web-page-${engine}.png`), await page.screenshot());
});

// The driver's own promise: an engine that cannot be found or does not come up
// fails the run instead of passing unseen.
test('a browser that is missing or ends at once is an error, not a skip', async (t) => {
  const variables = { chromium: 'NAVOJNA_CHROMIUM', firefox: 'NAVOJNA_FIREFOX', webkit: 'NAVOJNA_WEBKIT_DRIVER' };
  for (const name of testedEngines) {
    for (const [what, program] of [['missing', '/nonexistent/navojna-browser'], ['ending at once', '/bin/false']]) {
      await t.test(`${name}, ${what}`, async () => {
        const variable = variables[name];
        const saved = process.env[variable];
        process.env[variable] = program;
        try {
          await assert.rejects(withDeadline(launchBrowser(name), 60000, `${name} failing`),
            (error) => !/no answer within/.test(error.message));
        } finally {
          if (saved === undefined) delete process.env[variable];
          else process.env[variable] = saved;
        }
      });
    }
  }
});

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
    } finally {
      fs.writeFileSync(path.join(outputDir, `picture-differences-${name}.txt`), measured.join('\n') + '\n');
      measured.length = 0;
      if (browser) await browser.close();
      browser = null;
      await server.close();
      await variantServer.close();
    }
  });
}
