'use strict';
// The page in headless Chromium against the Linux program: the console text
// for a table of answers, the pictures, keys and resizes, random answers, the
// worst accepted answers, a browser that refuses memory and one without WebGL.
//
// Run by scripts/test-web.sh, which sets:
//   NAVOJNA_WEB_DIR        the built page (index.html, .js, .wasm)
//   NAVOJNA_LINUX_PROGRAM  the Linux program, run in the X server of DISPLAY
//   NAVOJNA_LINUX_PICTURES its helper tests/web/linux_pictures.cpp
//   NAVOJNA_REFERENCE_DIR  tests/reference
//   NAVOJNA_TEST_OUTPUT    where pictures of failures and the page's screenshot go

const assert = require('node:assert/strict');
const { spawn, execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const { launchBrowser, serveFolder, withDeadline } = require('./browser.js');
const { decodePng, encodePng, decodePpm } = require('./png.js');

const webDir = process.env.NAVOJNA_WEB_DIR;
const linuxProgram = process.env.NAVOJNA_LINUX_PROGRAM;
const linuxPictures = process.env.NAVOJNA_LINUX_PICTURES;
const referenceDir = process.env.NAVOJNA_REFERENCE_DIR;
const outputDir = process.env.NAVOJNA_TEST_OUTPUT || fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-web-'));
fs.mkdirSync(outputDir, { recursive: true });

const greeting = 'Dobrodosli v programu za 3D izris trapezne navojne gredi   \n' +
  'Podaj naslednje podatke za izris gredi\n';
const prompts = ['Velikost trapeznega navoja =  \n', 'Dolzina ostalega dela gredi =  \n',
  'Korak trapeznega navoja = \n', 'Število ovojev = \n\n'];
const lastHelpLine = '(H,N) translacija  v z osi \n';

// Measured with Chromium 156's SwiftShader against Mesa llvmpipe (the
// reference pictures and the Linux program's, first picture, after C, after a
// resize, 10 000 turns): at most 0.08 % of the pixels lie more than 2 levels
// apart, at most 0.021 % more than 8: edge pixels that the two rasterisers
// give to different sides. The emulation lights per vertex, as Mesa does.
// 0.2 % beyond 2 levels still catches a lost strip, a normal gone wrong or a
// light that turns with the model.
const webTolerance = { share: 0.002, channel: 2 };

let server;
let browser;
// Every picture comparison's measured difference, written out at the end.
const measured = [];

// The checks, in order: one browser and one server for all of them, as
// subtests of one test (which Node 18's runner has as well as Node 20's).
const checks = [];
function check(name, body) {
  checks.push({ name, body });
}

// The page of a fresh tab at this address; closed at the end of the test.
async function openProgram(t, query = '') {
  const page = await browser.newPage();
  t.after(() => page.close());
  await page.goto(server.url + query);
  return page;
}

const consoleText = (page, cls) => page.evaluate(
  `Array.from(document.querySelectorAll('#izpis .${cls}')).map((s) => s.textContent).join('')`);

// Types one line into the console's input line and presses Enter.
async function typeLine(page, text) {
  await page.evaluate(`document.getElementById('vnos').focus()`);
  if (text) await page.insertText(text);
  await page.pressKey('Enter');
}

// Waits until the program is done with the dialogue and has drawn a picture.
async function waitForPicture(page, ms = 30000, frames = 1) {
  await page.waitFor(`document.body.dataset.stanje === 'okno' && ` +
    `Number(document.body.dataset.slike) >= ${frames} || document.body.dataset.stanje === 'napaka'`, ms,
  `a picture (${frames})`);
  assert.equal(await page.evaluate('document.body.dataset.stanje'), 'okno',
    await page.evaluate(`document.getElementById('izpis').textContent`));
}

// What the Linux program writes for these lines of input (and the end of the
// input when endInput), decoded from Windows-1250. It is ended once its
// dialogue is over.
function linuxConsole(lines, endInput) {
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
  await page.waitFor(`document.body.dataset.stanje === 'caka'`, 20000, 'the first read');
  for (const line of lines) await typeLine(page, line);
  if (endInput === 'button') {
    await page.evaluate(`document.getElementById('konec').click()`);
  } else if (endInput) {
    await page.evaluate(`document.getElementById('vnos').focus()`);
    await page.pressKey('d', { ctrl: true });
  }
  await page.waitFor(`Array.from(document.querySelectorAll('#izpis .izhod')).map((s) => s.textContent)` +
    `.join('').endsWith(${JSON.stringify(lastHelpLine)})`, 30000, 'the key help');
  return { stdout: await consoleText(page, 'izhod'), stderr: await consoleText(page, 'napake') };
}

// The names in a zip file's central directory.
function zipNames(file) {
  const end = file.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, 'not a zip file');
  const count = file.readUInt16LE(end + 10);
  let at = file.readUInt32LE(end + 16);
  const names = [];
  for (let i = 0; i < count; i++) {
    assert.equal(file.readUInt32LE(at), 0x02014b50, 'a broken central directory');
    const nameLength = file.readUInt16LE(at + 28);
    names.push(file.toString('utf8', at + 46, at + 46 + nameLength));
    at += 46 + nameLength + file.readUInt16LE(at + 30) + file.readUInt16LE(at + 32);
  }
  return names.sort();
}

check('the built folder holds the page, and its zip the same three files', () => {
  const page = ['index.html', 'navojna-gred.js', 'navojna-gred.wasm'];
  const files = fs.readdirSync(webDir).sort();
  const zips = files.filter((name) => /^navojna-gred-\d+\.\d+\.\d+-web\.zip$/.test(name));
  assert.equal(zips.length, 1, `one zip: ${files.join(', ')}`);
  assert.deepEqual(files, [...page, ...zips].sort());
  assert.deepEqual(zipNames(fs.readFileSync(path.join(webDir, zips[0]))), page);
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
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const want = await linuxConsole(c.lines, c.endInput);
      const page = await openProgram(tt);
      const got = await pageConsole(page, c.lines, c.endInput);
      assert.equal(got.stdout, want.stdout);
      assert.equal(got.stderr, want.stderr);
      assert.deepEqual(page.exceptions, []);
    });
  }
});

check('each prompt is shown before its read, and the window only after the dialogue', async (t) => {
  const page = await openProgram(t);
  const out = () => consoleText(page, 'izhod');
  const hidden = `document.getElementById('okno-del').hidden && document.getElementById('okno').offsetWidth === 0`;
  let shown = greeting + prompts[0];
  await page.waitFor(`document.body.dataset.stanje === 'caka'`, 20000, 'the first read');
  assert.equal(await out(), shown);
  assert.equal(await page.evaluate(hidden), true, 'the canvas shows while the dialogue waits');
  for (const [i, answer] of ['20', '50', '5'].entries()) {
    await typeLine(page, answer);
    shown += prompts[i + 1];
    await page.waitFor(`document.body.dataset.stanje === 'caka' && Array.from(document.querySelectorAll(` +
      `'#izpis .izhod')).map((s) => s.textContent).join('') === ${JSON.stringify(shown)}`, 20000, `prompt ${i + 2}`);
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
  return decodePng(await page.screenshot('#okno'));
}

function compare(observed, expected, name, tolerance = webTolerance) {
  assert.equal(`${observed.width}x${observed.height}`, `${expected.width}x${expected.height}`, name);
  let differing = 0;
  let beyond2 = 0;
  let beyond8 = 0;
  let largest = 0;
  const difference = Buffer.alloc(observed.rgb.length);
  for (let i = 0; i < observed.width * observed.height; i++) {
    let worst = 0;
    for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(observed.rgb[3 * i + c] - expected.rgb[3 * i + c]));
    largest = Math.max(largest, worst);
    beyond2 += worst > 2;
    beyond8 += worst > 8;
    if (worst > tolerance.channel) {
      differing++;
      difference.fill(255, 3 * i, 3 * i + 3);
    }
  }
  const share = differing / (observed.width * observed.height);
  const pixels = observed.width * observed.height;
  measured.push(`${name}: ${(100 * beyond2 / pixels).toFixed(3)} % beyond 2 levels, ` +
    `${(100 * beyond8 / pixels).toFixed(3)} % beyond 8, largest ${largest}`);
  if (share > tolerance.share) {
    fs.writeFileSync(path.join(outputDir, `${name}-observed.png`), encodePng(observed));
    fs.writeFileSync(path.join(outputDir, `${name}-expected.png`), encodePng(expected));
    fs.writeFileSync(path.join(outputDir, `${name}-difference.png`),
      encodePng({ ...observed, rgb: difference }));
  }
  assert.ok(share <= tolerance.share, `${name}: ${(100 * share).toFixed(3)} % of the pixels differ by more ` +
    `than ${tolerance.channel} (at most ${100 * tolerance.share} % may; the largest difference is ${largest}); ` +
    `pictures in ${outputDir}`);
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

function run(file, args, ms) {
  return withDeadline(new Promise((resolve, reject) => {
    execFile(file, args, { env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: '1' } }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${path.basename(file)}: ${error.message}\n${stderr}`));
      else resolve(stdout);
    });
  }), ms, path.basename(file));
}

// The eleven keys one after the other, then C with Shift, then a resize.
const keySequence = 'cvzpmljukhn';

check('the keys and a resize change the picture as they change the Linux program\'s', async (t) => {
  const linuxDir = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-linux-'));
  t.after(() => fs.rmSync(linuxDir, { recursive: true, force: true }));
  await run(linuxPictures, [linuxProgram, '20 50 5 5', linuxDir, `${keySequence}c`], 120000);
  const linux = (name) => decodePpm(fs.readFileSync(path.join(linuxDir, `${name}.ppm`)));

  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  compare(await canvasPicture(page), linux('first'), 'web-first');
  const frames = () => page.evaluate('Number(document.body.dataset.slike)');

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
    await waitForPicture(page, 20000, before + 1);
    compare(await canvasPicture(page), linux(`key-${i + 1}`), `web-key-${i + 1}-${press.key}`);
  }

  const beforeResize = await frames();
  await page.evaluate(`(() => {
    document.getElementById('sirina').value = '400';
    document.getElementById('visina').value = '300';
    document.getElementById('spremeni').click();
  })()`);
  await waitForPicture(page, 20000, beforeResize + 1);
  const resized = await canvasPicture(page);
  assert.equal(`${resized.width}x${resized.height}`, '400x300');
  compare(resized, linux('resized'), 'web-resized');
});

// The same random answers as the Linux program's: numbers of every size and
// form, words the formatted read takes, junk, letters beyond ASCII, empty
// lines, several answers on one line.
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
      await waitForPicture(page, 60000);
      assert.deepEqual(page.exceptions, []);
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
  const linuxDir = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-linux-'));
  t.after(() => fs.rmSync(linuxDir, { recursive: true, force: true }));
  await run(linuxPictures, [linuxProgram, '20 50 5 10000', linuxDir, ''], 240000);
  const linux = decodePpm(fs.readFileSync(path.join(linuxDir, 'first.ppm')));

  const page = await openProgram(t, '?odgovori=20+50+5+10000');
  await waitForPicture(page, 240000);
  const picture = await canvasPicture(page);
  compare(picture, linux, 'web-10000-turns');
  assert.ok(shaftPixels(picture) >= shaftPixels(linux) / 2,
    `${shaftPixels(picture)} pixels of the shaft, the Linux program shows ${shaftPixels(linux)}`);
  assert.equal(await consoleText(page, 'napake'), '');
  assert.deepEqual(page.exceptions, []);
});

check('a browser that refuses more memory gets a message in the console, not a blank page', async (t) => {
  const page = await browser.newPage();
  t.after(() => page.close());
  await page.addScriptBeforeLoad(`WebAssembly.Memory.prototype.grow = function() {
    throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
  };`);
  await page.goto(`${server.url}?odgovori=20+50+5+10000`);
  await page.waitFor(`/pomnilnika/.test(document.getElementById('izpis').textContent)`, 120000,
    'a message about memory');
  const text = await page.evaluate(`document.getElementById('izpis').textContent`);
  assert.match(text, /ni dovolj pomnilnika|dovolj pomnilnika za ta model/);
});

check('a browser without WebGL gets a message instead of a blank canvas', async (t) => {
  const plain = await launchBrowser({ webgl: false });
  t.after(() => plain.close());
  const page = await plain.newPage();
  await page.goto(server.url + '?odgovori=20+50+5+5');
  await page.waitFor(`document.body.dataset.stanje === 'napaka'`, 20000, 'the message');
  const seen = await page.evaluate(`({
    note: !document.getElementById('brez-webgl').hidden && document.getElementById('brez-webgl').offsetHeight > 0,
    canvas: document.getElementById('okno').offsetWidth,
    console: document.getElementById('izpis').textContent,
  })`);
  assert.equal(seen.note, true);
  assert.equal(seen.canvas, 0);
  assert.match(seen.console, /ne podpira WebGL/);
});

check('a page opened as a file, or served without its WebAssembly, says so', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-page-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  for (const name of ['index.html', 'navojna-gred.js']) fs.copyFileSync(path.join(webDir, name), path.join(folder, name));
  const partial = await serveFolder(folder);
  t.after(() => partial.close());
  const cases = [
    { address: `file://${path.join(webDir, 'index.html')}?odgovori=20+50+5+5`, message: /http\.server/ },
    { address: `${partial.url}?odgovori=20+50+5+5`, message: /ustavil|naložiti/ },
  ];
  for (const c of cases) {
    const page = await browser.newPage();
    t.after(() => page.close());
    await page.goto(c.address);
    await page.waitFor(`document.body.dataset.stanje === 'napaka'`, 20000, `a message for ${c.address}`);
    assert.match(await page.evaluate(`document.getElementById('izpis').textContent`), c.message);
    assert.equal(await page.evaluate(`document.getElementById('okno').offsetWidth`), 0);
  }
});

check('a screenshot of the page for the README', async (t) => {
  const page = await openProgram(t);
  await pageConsole(page, ['20', '50', '5', '5'], false);
  await waitForPicture(page);
  await page.evaluate(`document.getElementById('izpis').scrollTop = 0`);
  const shot = await page.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outputDir, 'web-page.png'), Buffer.from(shot.data, 'base64'));
});

test('the page in headless Chromium', async (t) => {
  for (const [name, value] of Object.entries({ webDir, linuxProgram, linuxPictures, referenceDir })) {
    assert.ok(value, `${name} is not set (scripts/test-web.sh sets it)`);
  }
  assert.ok(process.env.DISPLAY, 'the Linux program needs an X display');
  server = await serveFolder(webDir);
  try {
    browser = await launchBrowser();
    for (const { name, body } of checks) await t.test(name, body);
  } finally {
    fs.writeFileSync(path.join(outputDir, 'picture-differences.txt'), measured.join('\n') + '\n');
    if (browser) await browser.close();
    await server.close();
  }
});
