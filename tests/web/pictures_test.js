'use strict';
// The page's pictures in each browser engine: against the committed
// reference pictures, and against the Linux program's for unusual shafts,
// after keys and a resize, and for the worst accepted answers.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { canvasPicture, compare, engineChecks, noExceptions, openProgram, shaftPixels } = require('./every_engine.js');
const { applySize, consoleText, frameCount, linuxPicturesOf, settings, waitForPicture } = require('./page_kit.js');
const { webTolerance } = require('./pictures.js');
const { decodePng } = require('./png.js');

const { referenceDir } = settings;

const { check, inEveryEngine } = engineChecks();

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
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('a');
  await page.pressKey('1');
  const presses = [...keySequence].map((key) => ({ key, shift: false }));
  presses.push({ key: 'C', shift: true });
  for (const [i, press] of presses.entries()) {
    const before = await frames();
    await page.pressKey(press.key, { shift: press.shift });
    await waitForPicture(page, before + 1);
    compare(await canvasPicture(page), linux(`key-${i + 1}`), `web-key-${i + 1}-${press.key}`);
  }

  const beforeResize = await frames();
  await applySize(page, 400, 300);
  await waitForPicture(page, beforeResize + 1);
  const resized = await canvasPicture(page);
  assert.equal(`${resized.width}x${resized.height}`, '400x300');
  compare(resized, linux('resized'), 'web-resized');
});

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

inEveryEngine('pictures');
