'use strict';
// The window's part of the page, in each engine: a drag turns
// the shaft and the wheel or a pinch scales it, each step one of the
// program's own keys, so that the pictures are the Linux program's after
// those keys, and the status says what the gesture did (a turn as its
// angle, back as well as forwards); "Ponastavi pogled"
// gives back the first picture at the present size; full screen shows the
// canvas alone; Enter in a size field applies the size; Escape on a key's
// button gives the keys back to the canvas; the saved picture's name has the
// values as typed and tells views apart, a run of a turning key counted
// modulo a full turn; the buttons' words are spelt with
// č and š.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');

const { canvasPicture, compare, engineChecks, engineName, noExceptions, openProgram } = require('./every_engine.js');
const { applySize, clickByPointer, frameCount, linuxPicturesOf, savedPicture, waitForPicture } = require('./page_kit.js');

const { check, inEveryEngine } = engineChecks();

// The middle of the canvas in the viewport, scrolled into view.
const canvasCentre = (page) => page.evaluate(`(() => {
  const c = document.getElementById('platno');
  c.scrollIntoView({ block: 'nearest' });
  const r = c.getBoundingClientRect();
  return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
})()`);
const status = (page) => page.evaluate(`document.getElementById('sprememba').textContent`);
async function waitForStatus(page, text) {
  try {
    await page.waitFor(`document.getElementById('sprememba').textContent === ${JSON.stringify(text)}`, 30000,
      `the status "${text}"`);
  } catch (error) {
    assert.equal(await status(page), text, error.message);
  }
}

const turnBack = 35; // key presses that turn by -10°

check('a drag turns and the wheel scales by the program\'s own keys, as they change the Linux program\'s picture', async (t) => {
  const forwards = await linuxPicturesOf('20 50 5 5', { keys: 'vvcp' });
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  const c = await canvasCentre(page);
  const scrolled = await page.evaluate(`(() => {
    window.wheelsLeftToThePage = 0; // wheel events that the page did not cancel, seen after its own listener
    document.getElementById('platno').addEventListener('wheel', (event) => {
      window.wheelsLeftToThePage += !event.defaultPrevented;
    });
    return [window.scrollX, window.scrollY];
  })()`);
  const steps = [
    // A drag of 60 pixels to the right: two steps of 24, the rest kept.
    { name: 'a drag to the right', act: () => page.drag([c, { x: c.x + 30, y: c.y }, { x: c.x + 60, y: c.y }]),
      picture: forwards('key-2'), said: 'Vlečenje: rotacija okrog y osi za +20°' },
    { name: 'a drag up', act: () => page.drag([c, { x: c.x, y: c.y - 30 }]),
      picture: forwards('key-3'), said: 'Vlečenje: rotacija okrog x osi za +10°' },
    { name: 'the wheel turned away', act: () => page.wheel(c, -40),
      picture: forwards('key-4'), said: 'Kolešček: P (povečava)' },
  ];
  for (const step of steps) {
    await t.test(step.name, async () => {
      const frames = await frameCount(page);
      await step.act();
      await waitForPicture(page, frames + 1);
      await waitForStatus(page, step.said);
      compare(await canvasPicture(page), step.picture, `web-gesture-${step.name.replace(/ /g, '-')}`);
    });
  }
  assert.equal(await page.evaluate('window.wheelsLeftToThePage'), 0, 'a wheel event was left to the page');
  const scrolledNow = await page.evaluate('[window.scrollX, window.scrollY]');
  if (engineName() === 'webkit') {
    // WebKitWebDriver's wheel scrolls the view itself, the event cancelled or not.
    t.diagnostic(`webkit: the driver's wheel moved the page from ${scrolled} to ${scrolledNow}`);
  } else {
    assert.deepEqual(scrolledNow, scrolled, 'the wheel scrolled the page');
  }

  // The other ways: a turn back is the key 35 times, said as the turn it
  // makes; the wheel towards the user shrinks. Against the page's own picture after the key's button
  // pressed 35 times (and M): the Linux program's pictures come one per key
  // that changes the picture, and past 180° two turns about y look alike.
  const reset = async () => {
    const frames = await frameCount(page);
    await page.evaluate(`document.getElementById('ponastavi').click()`);
    await waitForPicture(page, frames + 1);
    await waitForStatus(page, 'Ponastavi pogled: začetna slika pri velikosti 500 × 500');
  };
  await reset();
  let frames = await frameCount(page);
  await page.evaluate(`(() => {
    const press = (letter) => document.querySelector('#tipke button[data-tipka="' + letter + '"]').click();
    for (let i = 0; i < ${turnBack}; i++) press('v');
    press('m');
    return true;
  })()`);
  await waitForPicture(page, frames + 1);
  const byButtons = await canvasPicture(page);
  await reset();
  frames = await frameCount(page);
  await page.drag([c, { x: c.x - 30, y: c.y }]);
  await waitForPicture(page, frames + 1);
  await waitForStatus(page, 'Vlečenje: rotacija okrog y osi za −10°');
  frames = await frameCount(page);
  await page.wheel(c, 40);
  await waitForPicture(page, frames + 1);
  await waitForStatus(page, 'Kolešček: M (pomanjšava)');
  compare(await canvasPicture(page), byButtons, 'web-gesture-back', { share: 0, channel: 0 });
  await noExceptions(page);
});

check('two fingers apart enlarge the shaft by P, where the engine can be driven to touch', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { keys: 'pp' });
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  const c = await canvasCentre(page);
  await page.evaluate(`(() => {
    window.pointerKinds = [];
    document.getElementById('platno').addEventListener('pointerdown', (e) => window.pointerKinds.push(e.pointerType));
    return true;
  })()`);
  const frames = await frameCount(page);
  // From 100 to 125 pixels apart: 1.25 holds two steps of 1.1 (1.21).
  await page.pinch(c, 100, 125);
  const kinds = await page.evaluate('window.pointerKinds');
  if (engineName() === 'webkit' && !kinds.includes('touch')) {
    t.skip(`WebKitWebDriver cannot be driven to touch: its touch actions come as ${kinds.join(', ')}`);
    return;
  }
  assert.deepEqual(kinds, ['touch', 'touch']);
  await waitForPicture(page, frames + 1);
  await waitForStatus(page, 'Uščip: 2 × P (povečava)');
  compare(await canvasPicture(page), linux('key-2'), 'web-gesture-pinch');
  assert.equal(await page.evaluate('window.visualViewport ? window.visualViewport.scale : 1'), 1, 'the page zoomed');
});

check('"Ponastavi pogled" gives back the first picture at the present size, as a resize does', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5');
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  for (const [i, size] of [[500, 500], [400, 300]].entries()) {
    if (i > 0) {
      const frames = await frameCount(page);
      await applySize(page, size[0], size[1]);
      await waitForPicture(page, frames + 1);
    }
    await page.evaluate(`document.getElementById('platno').focus()`);
    for (const key of ['c', 'p', 'l']) {
      const frames = await frameCount(page);
      await page.pressKey(key);
      await waitForPicture(page, frames + 1);
    }
    const frames = await frameCount(page);
    await page.evaluate(`document.getElementById('ponastavi').click()`);
    await waitForPicture(page, frames + 1);
    await waitForStatus(page, `Ponastavi pogled: začetna slika pri velikosti ${size[0]} × ${size[1]}`);
    compare(await canvasPicture(page), linux(i === 0 ? 'first' : 'resized'), `web-reset-${size.join('x')}`);
  }
});

check('Enter in a size field applies the size, and Escape on a key\'s button gives the keys back to the canvas', async (t) => {
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  await page.evaluate(`(() => { document.getElementById('visina').value = '200'; return true; })()`);
  // Typed in as a value: a number field has no caret that the driver could type at.
  await page.evaluate(`(() => { const f = document.getElementById('sirina'); f.value = '300'; f.focus(); return true; })()`);
  let frames = await frameCount(page);
  await page.pressKey('Enter');
  await waitForPicture(page, frames + 1);
  assert.deepEqual(await page.evaluate(`[document.getElementById('platno').width, document.getElementById('platno').height,
    location.hash]`), [300, 200, '']);
  await waitForStatus(page, 'Velikost okna: 300 × 200');

  await page.evaluate(`document.querySelector('#tipke button[data-tipka="v"]').focus()`);
  frames = await frameCount(page);
  await page.pressKey('Enter');
  await waitForPicture(page, frames + 1);
  await page.pressKey('Escape');
  assert.equal(await page.evaluate('document.activeElement.id'), 'platno');
  frames = await frameCount(page);
  await page.pressKey('v'); // the canvas has the keys
  await waitForPicture(page, frames + 1);
  await waitForStatus(page, 'V: rotacija okrog y osi (2-krat)'); // the same key as the button's, again
});

check('"Celoten zaslon" shows the canvas alone, with its picture and keys', async (t) => {
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  await clickByPointer(page, 'celozaslon'); // the Fullscreen API wants a click
  await page.waitFor(`document.fullscreenElement === document.getElementById('platno') && ` +
    `document.activeElement === document.getElementById('platno')`, 30000, 'the canvas alone on the screen');
  const frames = await frameCount(page);
  await page.pressKey('z');
  await waitForPicture(page, frames + 1);
  await waitForStatus(page, 'Z: rotacija okrog z osi');
  assert.deepEqual(await page.evaluate(`[document.getElementById('platno').width, document.getElementById('platno').height]`),
    [500, 500], 'full screen changed the window\'s size (and so its view)');
  // Escape leaves: the browser's own key, where the driver's Escape reaches it.
  await page.pressKey('Escape');
  try {
    await page.waitFor('!document.fullscreenElement', 5000, 'the end of full screen by Escape');
  } catch (error) {
    t.diagnostic(`${engineName()}: the driver's Escape does not reach the browser's full screen; left by the API`);
    await page.evaluate('document.exitFullscreen().then(() => true)');
    await page.waitFor('!document.fullscreenElement', 30000, 'the end of full screen');
  }
  await page.waitFor(`document.getElementById('platno').getBoundingClientRect().width === 500`, 30000,
    'the canvas back in the page at its size');
});

check('the saved picture is named after the values as typed and the view\'s keys', async (t) => {
  const cases = [
    { answers: '20+50+5+5', keys: '', name: 'navojna-gred_20_50_5_5.png' },
    { answers: '1e-300+50+5+5', keys: '', name: 'navojna-gred_1e-300_50_5_5.png' },
    { answers: '123456789+0.50+5+5', keys: '', name: 'navojna-gred_123456789_0.50_5_5.png' },
    // A refused answer and one that cannot be read keep their defaults.
    { answers: '1e10+abc', keys: '', name: 'navojna-gred_20_0_5_5.png' },
    { answers: '24+30+4+3.5', keys: 'ccpv', name: 'navojna-gred_24_30_4_3.5_C2PV.png' },
  ];
  for (const c of cases) {
    await t.test(`${c.answers}, keys ${c.keys || 'none'}`, async (tt) => {
      const page = await openProgram(tt, `?odgovori=${c.answers}`);
      await waitForPicture(page);
      await page.evaluate(`document.getElementById('platno').focus()`);
      for (const key of c.keys) {
        const frames = await frameCount(page);
        await page.pressKey(key);
        await waitForPicture(page, frames + 1);
      }
      assert.equal((await savedPicture(page)).name, c.name);
    });
  }
  // A run of a turning key counts its turns modulo a full turn (36 of 10°),
  // and a run of whole turns leaves no trace: pressed on the key's buttons.
  const pressed = [
    { presses: [['v', 72]], name: 'navojna-gred_20_50_5_5.png' },
    { presses: [['c', 1], ['v', 36], ['c', 1]], name: 'navojna-gred_20_50_5_5_C2.png' },
    { presses: [['v', 37], ['p', 1]], name: 'navojna-gred_20_50_5_5_VP.png' },
    { presses: [['v', 70]], name: 'navojna-gred_20_50_5_5_V34.png' },
  ];
  for (const c of pressed) {
    await t.test(c.presses.map(([key, times]) => `${times} × ${key}`).join(', '), async (tt) => {
      const page = await openProgram(tt, '?odgovori=20+50+5+5');
      await waitForPicture(page);
      await page.evaluate(`(() => {
        for (const [letter, times] of ${JSON.stringify(c.presses)}) {
          const button = document.querySelector('#tipke button[data-tipka="' + letter + '"]');
          for (let i = 0; i < times; i++) button.click();
        }
        return true;
      })()`);
      await waitForPicture(page, 2);
      assert.equal((await savedPicture(page)).name, c.name);
    });
  }
  // A drag of 60 pixels to the left and one there and back, by the pointer.
  await t.test('drags back, and there and back', async (tt) => {
    const page = await openProgram(tt, '?odgovori=20+50+5+5');
    await waitForPicture(page);
    const c = await canvasCentre(page);
    let frames = await frameCount(page);
    await page.drag([c, { x: c.x - 30, y: c.y }, { x: c.x - 60, y: c.y }]);
    await waitForPicture(page, frames + 1);
    await waitForStatus(page, 'Vlečenje: rotacija okrog y osi za −20°');
    assert.equal((await savedPicture(page)).name, 'navojna-gred_20_50_5_5_V34.png');
    frames = await frameCount(page);
    await page.drag([c, { x: c.x + 50, y: c.y }, { x: c.x - 1, y: c.y }]);
    await waitForPicture(page, frames + 1);
    await waitForStatus(page, 'Vlečenje: rotacija okrog y osi za 0°');
    assert.equal((await savedPicture(page)).name, 'navojna-gred_20_50_5_5_V34.png');
  });
  // A resize fits the view again: the name is the first view's.
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('c');
  await waitForPicture(page, 2);
  assert.equal((await savedPicture(page)).name, 'navojna-gred_20_50_5_5_C.png');
  await page.evaluate(`document.getElementById('ponastavi').click()`);
  await waitForPicture(page, 3);
  assert.equal((await savedPicture(page)).name, 'navojna-gred_20_50_5_5.png');
});

check('the buttons and the status say "povečava" and "pomanjšava"; the console keeps its ASCII help', async (t) => {
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  const words = await page.evaluate(`Array.from(document.querySelectorAll('#tipke button'))
    .filter((b) => 'pm'.includes(b.dataset.tipka)).map((b) => b.textContent)`);
  assert.deepEqual(words, ['P povečava', 'M pomanjšava']);
  await page.evaluate(`document.querySelector('#tipke button[data-tipka="m"]').click()`);
  await waitForStatus(page, 'M: pomanjšava');
  assert.match(await page.evaluate(`document.getElementById('izpis').textContent`), /\(P\) povecava \n\(M\) pomanjsava \n/);
});

inEveryEngine('window');
