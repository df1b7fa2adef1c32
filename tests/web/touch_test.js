'use strict';
// The page on a phone, in headless Chromium's device emulation (390 x 844,
// mobile, touch): taps on the window keys' buttons against the Linux
// program's keys, the fitted picture against the Linux program's at
// -geometry 390x390, the layout (console above the canvas, nothing wider than
// the screen), the input line by taps and Enter, and a console that follows
// its newest line; a sharp picture at devicePixelRatio 3, the phone on its
// side with the canvas beside its buttons; and at a desktop's size a click on
// a button and a zoom to 200 %.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { cut, launchBrowser, serveFolder } = require('./browser.js');
const {
  checkList, consoleTextScript, frameCount, linuxPicturesOf, pageName, requireSettings, run, savedPicture, settings,
  stateIs, states,
  waitForPicture, waitForState,
} = require('./page_kit.js');
const { comparePictures } = require('./pictures.js');
const { decodePng } = require('./png.js');

const { webDir, linuxProgram, outputDir } = settings;

// A phone held upright, as Chromium's device list has it (one pixel per CSS
// pixel here, so that the canvas's pixels are the screenshot's).
const phone = { width: 390, height: 844 };

// The eleven buttons in the page's order, each with its key's letter first
// and the key help's words for what it does, spelt with č and š. The page makes them from the
// program's key table; the letters are checked against --help's list too.
const buttons = [
  ['c', 'C rotacija okrog x osi'],
  ['v', 'V rotacija okrog y osi'],
  ['z', 'Z rotacija okrog z osi'],
  ['p', 'P povečava'],
  ['m', 'M pomanjšava'],
  ['l', 'L translacija v x osi za +1'],
  ['j', 'J translacija v x osi za -1'],
  ['u', 'U translacija v y osi za +1'],
  ['k', 'K translacija v y osi za -1'],
  ['h', 'H translacija v z osi za +1'],
  ['n', 'N translacija v z osi za -1'],
];

let server;
let browser;
const { check, runAll } = checkList();

// A fresh tab, as a phone when asked (upright, or at another size and pixel
// ratio), at this address; closed at the end.
async function openPage(t, query, { asPhone = true, width = phone.width, height = phone.height, ratio = 1 } = {}) {
  const page = await browser.newPage();
  t.after(() => page.close());
  if (asPhone) {
    await page.chromium.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: ratio, mobile: true });
    await page.chromium.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  // A phone's scroll bar is drawn over the page, the canvas's edge included.
  await page.chromium.send('Emulation.setScrollbarsHidden', { hidden: true });
  await page.goto(server.url + pageName + query);
  return page;
}

const frames = frameCount;
const stdoutText = (page) => page.evaluate(consoleTextScript('izhod'));
const waitForFrames = (page, count) => waitForPicture(page, count);

// The middle of the element in the viewport, after scrolling it into view.
async function centreOf(page, selector) {
  return page.evaluate(`(() => {
    const element = document.querySelector(${JSON.stringify(selector)});
    element.scrollIntoView({ block: 'center', inline: 'center' });
    const r = element.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  })()`);
}

// A finger's tap: down and up at one point, as the touch screen sends it.
async function tap(page, selector) {
  const { x, y } = await centreOf(page, selector);
  await page.chromium.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.chromium.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A mouse's click with the left button.
async function click(page, selector) {
  const { x, y } = await centreOf(page, selector);
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.chromium.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }
}

// Taps the input line, types the text as a keyboard inserts it, and Enter.
async function tapAndType(page, text) {
  await tap(page, '#vnos');
  assert.equal(await page.evaluate(`document.activeElement.id`), 'vnos', 'a tap on the input line focuses it');
  if (text) await page.insertText(text);
  await page.pressKey('Enter');
}

// What sticks out of the screen at the sides: the page scrolls sideways, or
// a visible element's box leaves the viewport; one line per offender.
async function sidewaysOverflow(page, screenWidth = phone.width) {
  return page.evaluate(`(() => {
    const found = [];
    const width = ${screenWidth};
    if (window.innerWidth !== width || document.documentElement.clientWidth !== width) {
      found.push('the viewport is ' + window.innerWidth + ' pixels wide, its page ' + document.documentElement.clientWidth);
    }
    if (document.documentElement.scrollWidth > width) {
      found.push('the page is ' + document.documentElement.scrollWidth + ' pixels wide, the screen ' + width);
    }
    for (const element of document.body.querySelectorAll('*')) {
      const r = element.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) continue; // not shown
      if (r.left < -0.5 || r.right > width + 0.5) {
        found.push((element.id || element.tagName) + ' from ' + r.left + ' to ' + r.right);
      }
    }
    return found;
  })()`);
}

// The console shows its newest line: scrolled to its end, and the end shown.
async function consoleFollows(page) {
  return page.evaluate(`(() => {
    const o = document.getElementById('izpis');
    return { atEnd: o.scrollTop + o.clientHeight >= o.scrollHeight - 1, overflows: o.scrollHeight > o.clientHeight };
  })()`);
}

// The canvas's pixels, scrolled into view and taken from the viewport as it
// is (a capture beyond the viewport resizes the view for a moment, which the
// page would see as a turned phone): all of them, or the rows from its top
// that a viewport lower than the canvas shows; in the screen's pixels, so
// at devicePixelRatio 3 three for each CSS pixel each way.
async function canvasPicture(page) {
  const box = await page.evaluate(`(() => {
    const canvas = document.getElementById('platno');
    canvas.scrollIntoView({ block: canvas.offsetHeight > window.innerHeight ? 'start' : 'nearest', inline: 'nearest' });
    const r = canvas.getBoundingClientRect();
    return { x: r.left + window.scrollX, y: r.top + window.scrollY, width: r.width,
             height: Math.min(r.height, window.innerHeight - r.top) };
  })()`);
  const shot = await page.chromium.send('Page.captureScreenshot',
    { format: 'png', clip: { ...box, scale: 1 }, captureBeyondViewport: false });
  return decodePng(Buffer.from(shot.data, 'base64'));
}

function compare(observed, expected, name) {
  comparePictures(observed, expected, name, outputDir);
}

async function savePageScreenshot(page, name) {
  const shot = await page.chromium.send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: true });
  fs.writeFileSync(path.join(outputDir, name), Buffer.from(shot.data, 'base64'));
}

check('on a phone the dialogue is typed with taps and Enter, the console above the canvas, ' +
  'the canvas as wide as the screen, and nothing wider than the screen', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { args: ['-geometry', '390x390'] });
  const page = await openPage(t, '');
  await waitForState(page, states.waiting, 'the first read');
  assert.deepEqual(await sidewaysOverflow(page), [], 'while the first prompt waits');

  // A number too large for the thread size, typed as one long word: it is
  // refused (the default 20 stays) and both it and its note wrap in the
  // console instead of widening the page.
  const long = '9'.repeat(80);
  await tapAndType(page, long);
  await page.waitFor(`${stateIs(states.waiting)} && ` +
    `/Dolzina ostalega dela gredi =/.test(document.getElementById('izpis').textContent)`, 30000, 'the second prompt');
  assert.match(await page.evaluate(`document.querySelector('#izpis .napake').textContent`),
    /Velikost trapeznega navoja.*ni sprejeta/);
  assert.deepEqual(await sidewaysOverflow(page), [], 'with a long line in the console');
  for (const answer of ['50', '5']) {
    const before = (await stdoutText(page)).length;
    await tapAndType(page, answer);
    await page.waitFor(`${stateIs(states.waiting)} && ${consoleTextScript('izhod')}.length > ${before}`, 30000, `the prompt after ${answer}`);
  }
  await tapAndType(page, '5');
  await waitForFrames(page, 1, 'the first picture');

  assert.equal(await page.evaluate(`document.getElementById('izpis').querySelectorAll('.vnos').length`), 4);
  assert.match(await stdoutText(page), /Velikost trapeznega navoja je = 20\.000000\n/);
  const layout = await page.evaluate(`(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    };
    const c = document.getElementById('platno');
    return { console: box('konzola'), canvas: box('platno'), size: c.width + 'x' + c.height,
             screen: document.documentElement.clientWidth, focused: document.activeElement === c };
  })()`);
  assert.equal(layout.screen, phone.width);
  assert.equal(layout.size, `${phone.width}x${phone.width}`, 'the canvas is as wide as the screen');
  assert.deepEqual([layout.canvas.left, layout.canvas.right], [0, phone.width]);
  assert.ok(layout.console.bottom <= layout.canvas.top, `the console ends at ${layout.console.bottom}, ` +
    `the canvas begins at ${layout.canvas.top}`);
  assert.equal(layout.focused, true, 'the canvas has the keyboard');
  assert.deepEqual(await sidewaysOverflow(page), [], 'with the window shown');
  assert.deepEqual(await consoleFollows(page), { atEnd: true, overflows: true });
  await savePageScreenshot(page, 'touch-page.png');

  // The program got the canvas's size as its window's and fitted its view.
  compare(await canvasPicture(page), linux('first'), 'touch-fitted-390');
});

check('each key\'s button, tapped, changes the picture as its key changes the Linux program\'s', async (t) => {
  const keys = buttons.map(([key]) => key).join('');
  const linux = await linuxPicturesOf('20 50 5 5', { keys: `${keys}c`, args: ['-geometry', '390x390'] });
  const page = await openPage(t, '?odgovori=20+50+5+5');
  await waitForFrames(page, 1, 'the first picture');
  compare(await canvasPicture(page), linux('first'), 'touch-first');

  const shown = await page.evaluate(`Array.from(document.querySelectorAll('#tipke button'))` +
    `.map((b) => [b.dataset.tipka, b.textContent.replace(/\\s+/g, ' ').trim(), b.type])`);
  assert.deepEqual(shown, buttons.map(([key, text]) => [key, text, 'button']));
  // The same letters as the Linux program's --help lists from its table.
  const help = await run(linuxProgram, ['--help'], 20000);
  const helpLetters = help.slice(help.indexOf('Tipke v oknu')).split('\n')
    .map((line) => /^ {2}((?:[A-Z], )*[A-Z]) +\S/.exec(line)).filter(Boolean)
    .flatMap((found) => found[1].split(', '));
  assert.deepEqual(shown.map(([key]) => key.toUpperCase()).sort(), helpLetters.sort());
  assert.deepEqual(await sidewaysOverflow(page), [], 'with the buttons');

  for (const [i, [key]] of buttons.entries()) {
    const before = await frames(page);
    await tap(page, `#tipke button[data-tipka="${key}"]`);
    await waitForFrames(page, before + 1, `the picture after the button ${key}`);
    compare(await canvasPicture(page), linux(`key-${i + 1}`), `touch-button-${i + 1}-${key}`);
  }
  // After a tap the canvas still has the keyboard: a key acts as before.
  const before = await frames(page);
  await page.pressKey('c');
  await waitForFrames(page, before + 1, 'the picture after the key c');
  compare(await canvasPicture(page), linux(`key-${buttons.length + 1}`), 'touch-key-after-buttons');
  await savePageScreenshot(page, 'touch-buttons.png');
});

check('a click on a button acts as its key at a desktop\'s size, beside the console', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { keys: 'pm' });
  const page = await openPage(t, '?odgovori=20+50+5+5', { asPhone: false });
  await waitForFrames(page, 1, 'the first picture');
  const beside = await page.evaluate(`document.getElementById('konzola').getBoundingClientRect().right <= ` +
    `document.getElementById('platno').getBoundingClientRect().left`);
  assert.equal(beside, true, 'the console stands left of the canvas');
  let before = await frames(page);
  await click(page, '#tipke button[data-tipka="p"]');
  await waitForFrames(page, before + 1, 'the picture after the button P');
  compare(await canvasPicture(page), linux('key-1'), 'click-button-p');
  before = await frames(page);
  await page.pressKey('m');
  await waitForFrames(page, before + 1, 'the picture after the key m');
  compare(await canvasPicture(page), linux('key-2'), 'click-key-m');
  await savePageScreenshot(page, 'desktop-page.png');
});

check('the console follows its newest line, also after it was scrolled back', async (t) => {
  for (const asPhone of [true, false]) {
    await t.test(asPhone ? 'on a phone' : 'at a desktop\'s size', async (tt) => {
      const page = await openPage(tt, '', { asPhone });
      await waitForState(page, states.waiting, 'the first read');
      // Empty lines: the read goes on waiting, each echoed on a line of its own.
      for (let i = 0; i < 40; i++) {
        await page.evaluate(`document.getElementById('vnos').focus()`);
        await page.pressKey('Enter');
      }
      await page.waitFor(`document.getElementById('izpis').querySelector('.vnos').textContent === '\\n'.repeat(40)`,
        30000, 'forty empty lines');
      assert.deepEqual(await consoleFollows(page), { atEnd: true, overflows: true });
      await page.evaluate(`document.getElementById('izpis').scrollTop = 0`);
      await tapAndType(page, '20');
      await page.waitFor(`/Dolzina ostalega dela gredi =/.test(document.getElementById('izpis').textContent)` +
        ` && ${stateIs(states.waiting)}`, 30000, 'the second prompt');
      assert.deepEqual(await consoleFollows(page), { atEnd: true, overflows: true });
      await page.evaluate(`document.getElementById('izpis').scrollTop = 0`);
      await tapAndType(page, '50 5 5');
      await waitForFrames(page, 1, 'the first picture');
      assert.deepEqual(await consoleFollows(page), { atEnd: true, overflows: true });
    });
  }
});

// On its side the canvas is as high as the screen, its buttons beside it, and
// both in view together; upright again it is as wide as the screen.
check('a phone turned on its side and back refits the canvas, as a resized window refits its view', async (t) => {
  const narrow = await linuxPicturesOf('20 50 5 5', { args: ['-geometry', '390x390'] });
  const page = await openPage(t, '?odgovori=20+50+5+5');
  await waitForFrames(page, 1);
  await tap(page, '#tipke button[data-tipka="c"]'); // a pose that the refit discards
  await waitForFrames(page, 2);
  for (const [width, height] of [[844, 390], [390, 844]]) {
    const side = width > height ? height - 16 : width;
    const linux = width > height ? await linuxPicturesOf('20 50 5 5', { args: ['-geometry', `${side}x${side}`] })
      : narrow;
    const before = await frames(page);
    await page.chromium.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
    await page.waitFor(`document.getElementById('platno').width === ${side} && ` +
      `Number(document.body.dataset.slike) > ${before}`, 30000, `a canvas of ${side} pixels`);
    await waitForFrames(page, before + 1);
    assert.deepEqual(await page.evaluate(`[document.getElementById('platno').height, ` +
      `document.getElementById('sirina').value, document.getElementById('visina').value]`),
    [side, String(side), String(side)]);
    const shown = await canvasPicture(page);
    assert.equal(shown.width, side);
    compare(shown, cut(linux('first'), { x: 0, y: 0, width: side, height: shown.height }),
      `touch-turned-${width}x${height}`);
  }
});

// The picture and its buttons seen together on a phone on its side.
check('on a phone on its side the window opens with the canvas and all its buttons in view', async (t) => {
  const page = await openPage(t, '?odgovori=20+50+5+5', { width: 844, height: 390 });
  await waitForFrames(page, 1);
  const seen = await page.evaluate(`(() => {
    const inView = (element) => {
      const r = element.getBoundingClientRect();
      return r.width > 0 && r.top >= -0.5 && r.left >= -0.5 && r.bottom <= window.innerHeight + 0.5 &&
        r.right <= window.innerWidth + 0.5;
    };
    const canvas = document.getElementById('platno');
    const buttons = Array.from(document.querySelectorAll('#tipke button'));
    return { side: [canvas.width, canvas.height], canvas: inView(canvas), buttons: buttons.length,
             outOfView: buttons.filter((b) => !inView(b)).map((b) => b.dataset.tipka),
             beside: buttons.every((b) => b.getBoundingClientRect().left >= canvas.getBoundingClientRect().right) };
  })()`);
  assert.deepEqual(seen, { side: [374, 374], canvas: true, buttons: 11, outOfView: [], beside: true });
  assert.deepEqual(await sidewaysOverflow(page, 844), []);
  await savePageScreenshot(page, 'touch-landscape.png');
});

// devicePixelRatio 3: the drawing buffer, and so the program's window, is
// three times the canvas's CSS size each way, and the screen shows each of
// its pixels. The buffer (as #shrani saves it) is the Linux program's
// picture at that many pixels; a screenshot would put a canvas whose top lies
// between two device pixels one row off.
check('at devicePixelRatio 3 the picture has the screen\'s pixels and is the Linux program\'s at 1170 x 1170', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { keys: 'p', args: ['-geometry', '1170x1170'] });
  const page = await openPage(t, '?odgovori=20+50+5+5', { ratio: 3 });
  await waitForFrames(page, 1);
  assert.deepEqual(await page.evaluate(`(() => {
    const c = document.getElementById('platno');
    return [window.devicePixelRatio, c.width, c.height, c.offsetWidth, c.offsetHeight,
            document.getElementById('sirina').value];
  })()`), [3, 1170, 1170, 390, 390, '390']);
  const shown = await canvasPicture(page);
  assert.equal(`${shown.width}x${shown.height}`, '1170x1170');
  compare((await savedPicture(page)).picture, linux('first'), 'touch-ratio-3');
  await tap(page, '#tipke button[data-tipka="p"]');
  await waitForFrames(page, 3); // the save drew one
  compare((await savedPicture(page)).picture, linux('key-1'), 'touch-ratio-3-key-p');
});

// A zoom of 200 % at a desktop's size doubles the pixel ratio and halves the
// view's size in CSS pixels, as a browser's zoom does: the canvas keeps its
// 500 CSS pixels, its buffer becomes 1000 each way and the picture the Linux
// program's at 1000 x 1000; back at 100 % it is 500 again.
check('a zoom to 200 % and back gives the canvas the screen\'s pixels, the picture the Linux program\'s', async (t) => {
  const page = await openPage(t, '?odgovori=20+50+5+5', { asPhone: false });
  await waitForFrames(page, 1);
  for (const [ratio, side] of [[2, 1000], [1, 500]]) {
    const linux = await linuxPicturesOf('20 50 5 5', { args: ['-geometry', `${side}x${side}`] });
    const before = await frames(page);
    await page.chromium.send('Emulation.setDeviceMetricsOverride',
      { width: 1400 / ratio, height: 1200 / ratio, deviceScaleFactor: ratio, mobile: false });
    await page.waitFor(`document.getElementById('platno').width === ${side} && ` +
      `Number(document.body.dataset.slike) > ${before}`, 30000, `a buffer of ${side} pixels`);
    assert.deepEqual(await page.evaluate(`[document.getElementById('platno').height, ` +
      `document.getElementById('platno').offsetWidth, document.getElementById('sirina').value]`), [side, 500, '500']);
    compare((await savedPicture(page)).picture, linux('first'), `zoom-${ratio}`);
  }
});

check('on a phone the "Konec vnosa" button, tapped, ends the input', async (t) => {
  const page = await openPage(t, '');
  await waitForState(page, states.waiting, 'the first read');
  await tapAndType(page, '24');
  await page.waitFor(`/Dolzina ostalega dela gredi =/.test(document.getElementById('izpis').textContent)` +
    ` && ${stateIs(states.waiting)}`, 30000, 'the second prompt');
  await tap(page, '#konec');
  await waitForFrames(page, 1, 'the picture');
  const report = await stdoutText(page);
  for (const line of ['Velikost trapeznega navoja je = 24.000000', 'Korak navoja je = 5.000000',
    'Skupna dolzina gredi = 25.000000']) {
    assert.ok(report.includes(`${line}\n`), `${line} in:\n${report}`);
  }
  assert.equal(await page.evaluate(`document.getElementById('vnos').disabled`), true);
});

test('the page on a phone in headless Chromium\'s device emulation', async (t) => {
  requireSettings('webDir', 'linuxProgram', 'linuxPictures');
  server = await serveFolder(webDir);
  try {
    browser = await launchBrowser('chromium');
    await runAll(t);
    // Nor on a phone does the page breach its Content-Security-Policy.
    assert.deepEqual(server.policyReports.map((r) => `${r['document-uri']}: ${r['violated-directive']} refused ` +
      `${r['blocked-uri']}`), [], 'breaches of the page\'s Content-Security-Policy');
  } finally {
    if (browser) await browser.close();
    await server.close();
  }
});
