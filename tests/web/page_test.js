'use strict';
// The page itself in each browser engine: the built file and its zip, the
// file opened from disk, the page for keyboard and screen-reader users
// (axe-core, Tab out of the canvas, the picture's name, what a key changed),
// the size fields' refusals, the page's address to share, its saved picture,
// its new start, and a screenshot for the page's help (web/README.md).
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const zlib = require('node:zlib');

const {
  canvasPicture, compare, engineChecks, engineName, greeting, linuxConsole, noExceptions, openProgram, pageConsole,
  pageWithScriptFirst, prompts, shaftPixels, typeLine, variantUrl,
} = require('./every_engine.js');
const {
  axeViolations, consoleText, consoleTextScript, frameCount, linuxPicturesOf, pageName, savedPicture, settings,
  stateIs, states, waitForPicture, waitForState,
} = require('./page_kit.js');

const { webDir, referenceDir, outputDir } = settings;

const { check, inEveryEngine } = engineChecks();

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
  assert.doesNotMatch(page.toString(), /<script[^>]*\ssrc=|<link[^>]*\shref="(?!data:)|fetch\(|XMLHttpRequest/);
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
  // The note is read once, by the log it stands in: no live region of its own.
  assert.deepEqual(await page.evaluate(`Array.from(document.querySelectorAll('#izpis .napake'))` +
    `.map((s) => [s.getAttribute('role'), s.getAttribute('aria-live'), s.querySelector('[role], [aria-live]')])`),
  [[null, null, null]]);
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
  assert.equal(await activeElement(page), 'platno');
  // The canvas says what it shows, with the four values, and how its keys go.
  assert.deepEqual(await page.evaluate(`(() => {
    const c = document.getElementById('platno');
    return [c.getAttribute('role'), c.getAttribute('aria-label'),
            document.getElementById(c.getAttribute('aria-describedby')).textContent.replace(/\\s+/g, ' ').trim()];
  })()`), ['img', 'Model gredi s trapeznim navojem: velikost navoja 20, dolžina ostalega dela 50, korak 5, ' +
    'število ovojev 5', 'Ko je slika izbrana, jo tipke spreminjajo; Tab gre naprej, Escape z gumba tipke nazaj ' +
    'na sliko. Vlečenje po sliki jo zavrti, kolešček ali dva prsta jo povečata ali pomanjšata.']);
  const before = await frameCount(page);
  await page.pressKey('Tab');
  assert.equal(await activeElement(page), 'tipka-c', 'Tab from the canvas');
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('Tab', { shift: true });
  const back = await activeElement(page);
  assert.ok(back !== 'platno' && back !== 'body', `Shift+Tab from the canvas went to ${back}`);
  assert.equal(await frameCount(page), before, 'Tab drew a picture');
  // The console, shown before the window, is reached with the keyboard too.
  assert.equal(await page.evaluate(`document.getElementById('izpis').tabIndex`), 0);

  // Enter and Space on a key's button press it, and the focus stays there.
  await page.evaluate(`document.querySelector('#tipke button[data-tipka="c"]').focus()`);
  for (const [i, key] of ['Enter', 'Space'].entries()) {
    await page.pressKey(key);
    await waitForPicture(page, before + i + 1);
    assert.equal(await activeElement(page), 'tipka-c', `after ${key}`);
    await page.waitFor(`document.getElementById('sprememba').textContent === 'C: rotacija okrog x osi'`, 30000,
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
    const c = document.getElementById('platno');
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
  await page.waitFor(`document.getElementById('sprememba').textContent === 'Velikost okna: 300 × 200'`, 30000,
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
  const page = await openProgram(t, '?odgovori=20+50+5+5', variantUrl() + name);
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
    assert.deepEqual(await page.evaluate(`[document.getElementById('platno').width, document.getElementById('platno').height]`),
      [500, 500]);
    compare(await canvasPicture(page), linux('first'), `web-refused-${side}`);
  }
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
  assert.equal(name, 'navojna-gred_24_30_4_3.5_C.png'); // the key tells this view from the first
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

check('a screenshot of the page for its help', async (t) => {
  const page = await openProgram(t);
  await pageConsole(page, ['20', '50', '5', '5'], false);
  await waitForPicture(page);
  await page.evaluate(`document.getElementById('izpis').scrollTop = 0`);
  fs.writeFileSync(path.join(outputDir, `web-page-${engineName()}.png`), await page.screenshot());
});

inEveryEngine('page');
