'use strict';
// The life of the window's WebGL context, in each engine, as a table: each
// state of the page (a row) against each event (a column), with what each
// cell must show. A browser takes a context away at any moment (a phone that
// switches apps, a GPU reset) and may give it back at any later one, or never;
// the browser's own way is WEBGL_lose_context. (A browser without WebGL at
// all is one of failures_test.js.)
//
// The rows, and how each is reached:
//   loading    the context lost the moment it is made, before the program has
//              drawn into it (a copy of the page whose getContext loses it)
//   prompt N   lost while the dialogue waits for answer N (1 to 4)
//   report     lost as the report and key help are written and the window
//              opens, before its first picture (the page's onWindowShown)
//   picture    lost with the picture shown, after a key (C)
//   full screen  the same, with the canvas alone on the screen: the loss
//              ends full screen, where nothing could say it
//   key held   lost while C is held (its repeats), let go after the restore
//
// The columns, and what each cell shows:
//   loss       one message, in view, in the part of the page where the focus
//              is (the console while the dialogue runs, the window part once
//              it opens); it says what happened and what to do: wait, or
//              load the page again
//   a key      in the dialogue, the answers typed are read as ever; on the
//              canvas no picture is drawn, and the status says why
//   a button   a key's button: no picture drawn, the status says why
//   a size     taken, and said to wait for the context; applied when the
//              context is back (the canvas at that size, its picture the
//              Linux program's at that size), and the word gone
//   save       refused with a message; nothing downloads later
//   reset      taken, and said to wait; applied when the context is back
//   share      the link to the shaft is there with every answer
//   start again  shown, and it opens the dialogue anew
//   never restored  all of the above hold with the context still gone: the
//              page is never stuck
//   restore    the picture as it should be, the Linux program's to the
//              tolerance of pictures.js (at the size chosen meanwhile, with the
//              keys before the loss, or fitted again after a size or a
//              reset); the status says that the picture is back only once it
//              is, and keys go on from there
//
// The dialogue rows and the picture take every column; full screen and a
// key held take the loss, a key and the restore, with the picture that the
// keys before the loss made. One row more is given back while the dialogue still runs, and one
// is given back without memory for the shaft's buffers: the page says so
// and never that the picture is back.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');

const {
  canvasPicture, compare, engineChecks, greeting, noExceptions, openProgram, pageWithScriptFirst, prompts,
  typeLine, variantUrl,
} = require('./every_engine.js');
const {
  applySize, clickByPointer, consoleText, frameCount, linuxPicturesOf, savedPicture, stateIs, states, waitForPicture, waitForState,
} = require('./page_kit.js');

const { check, inEveryEngine } = engineChecks();

const answers = ['20', '50', '5', '5'];
const query = '?odgovori=20+50+5+5';

// The browser's own way to take a context and give it back; the page's
// context is the canvas's.
const loseContext = `(() => {
  window.contextLoser = window.contextLoser || Module.ctx.getExtension('WEBGL_lose_context');
  if (!window.contextLoser) return false;
  window.contextLoser.loseContext();
  return true;
})()`;
const restoreContext = 'window.contextLoser.restoreContext(), true';

// A copy of the page whose canvas loses its context the moment it is made.
const lostAsMade = `(() => {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function() {
    const gl = getContext.apply(this, arguments);
    if (gl && !window.contextLoser) {
      window.contextLoser = gl.getExtension('WEBGL_lose_context');
      window.contextLoser.loseContext();
    }
    return gl;
  };
})();`;

// Every click of a link made by the page (a download of a saved picture)
// is counted instead of followed.
const countDownloads = `(() => {
  window.downloads = [];
  HTMLAnchorElement.prototype.click = function() { window.downloads.push(this.download); };
  return true;
})()`;

// The loss's message as a person finds it: how many visible elements say it,
// whether it is in the viewport, whether it is in the part of the page
// (console or window) where the focus is, and its words.
const lossMessageScript = `(() => {
  const visible = (e) => e.offsetParent !== null && e.getClientRects().length > 0;
  const saying = Array.from(document.querySelectorAll('body *')).filter((e) =>
    /vzel WebGL/.test(e.textContent) && visible(e) &&
    !Array.from(e.children).some((c) => /vzel WebGL/.test(c.textContent)));
  const message = saying[0];
  if (!message) return { count: 0 };
  const box = message.getBoundingClientRect();
  const part = (e) => e && e.closest && e.closest('#konzola, #okno-del');
  return {
    count: saying.length,
    inView: box.top >= 0 && box.bottom <= window.innerHeight && box.left >= 0 && box.right <= window.innerWidth,
    withTheFocus: part(message) !== null && part(message) === part(document.activeElement),
    words: message.textContent,
  };
})()`;

async function expectLossMessage(page, where) {
  await page.waitFor(`${lossMessageScript}.count > 0`, 30000, `the loss's message (${where})`);
  // In view once the page has scrolled to it (after full screen has ended,
  // say); what is wrong is told below.
  await page.waitFor(`(({ count, inView, withTheFocus }) => count === 1 && inView && withTheFocus)(` +
    `${lossMessageScript})`, 30000, `the loss's message in view (${where})`).catch(() => {});
  const message = await page.evaluate(lossMessageScript);
  assert.equal(message.count, 1, `${where}: the loss is said ${message.count} times`);
  assert.ok(message.inView, `${where}: the loss's message is out of view`);
  assert.ok(message.withTheFocus, `${where}: the loss's message is not where the focus is`);
  assert.match(message.words, /počak/i, `${where}: the message does not say to wait`);
  assert.match(message.words, /znova naložite|ponovno naložite|osvežite/i, `${where}: the message does not say to reload`);
}

// Two animation frames: what a key would have drawn is drawn by then.
const twoFrames = `new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))))`;
const statusText = (page) => page.evaluate(`document.getElementById('sprememba').textContent`);

// The window's controls while the context is gone: a key on the canvas, a
// key's button and save draw nothing and say so; a size and a reset are
// taken and said to wait; the link and "Znova od začetka" are there.
async function lostWindowColumns(page, { size }) {
  const frames = await frameCount(page);
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('v');
  await page.evaluate(twoFrames);
  assert.equal(await frameCount(page), frames, 'a key drew a picture without a context');
  assert.match(await statusText(page), /WebGL/, 'a key while lost says nothing');

  await page.evaluate(`document.getElementById('sprememba').textContent = ''`);
  await page.evaluate(`document.querySelector('#tipke button[data-tipka="p"]').click()`);
  await page.evaluate(twoFrames);
  assert.equal(await frameCount(page), frames, 'a button drew a picture without a context');
  assert.match(await statusText(page), /WebGL/, 'a key\'s button while lost says nothing');

  await page.evaluate(countDownloads);
  await page.evaluate(`document.getElementById('sprememba').textContent = ''`);
  await page.evaluate(`document.getElementById('shrani').click()`);
  await page.evaluate(twoFrames);
  assert.deepEqual(await page.evaluate('window.downloads'), [], 'a picture was saved without a context');
  assert.match(await statusText(page), /shrani/i, 'save while lost says nothing');

  if (size) {
    await applySize(page, 400, 300);
    await page.waitFor(`/400 × 300/.test(document.getElementById('velikost-napaka').textContent)`, 30000,
      'the size taken to wait for the context');
    assert.match(await page.evaluate(`document.getElementById('velikost-napaka').textContent`), /ko .*vrne/);
    await page.evaluate(`document.getElementById('sprememba').textContent = ''`);
    await page.evaluate(`document.getElementById('ponastavi').click()`);
    await page.evaluate(twoFrames);
    assert.match(await statusText(page), /Ponastavi|ponastavi/, 'a reset while lost says nothing');
    assert.match(await statusText(page), /WebGL/, 'a reset while lost does not say that it waits');
  }
  assert.equal(await frameCount(page), frames, 'a control drew a picture without a context');

  const over = await page.evaluate(`({
    again: document.getElementById('znova').offsetHeight > 0,
    link: document.getElementById('deli').hidden ? '' : document.getElementById('povezava').href,
    keys: document.querySelectorAll('#tipke button').length,
  })`);
  assert.ok(over.again, '"Znova od začetka" is not there while the context is gone');
  assert.match(over.link, /odgovori=20%0A50%0A5%0A5$|odgovori=20\+50\+5\+5$/, 'no link to the shaft while the context is gone');
  assert.ok(over.keys > 0, 'no key buttons while the context is gone');
}

// The context back: one frame, and then the status says so; the picture is
// then expected, and the refusals and waits of the loss are gone.
async function restoredColumns(page, expected, name) {
  const frames = await frameCount(page);
  await page.evaluate(restoreContext);
  await page.waitFor(`/spet na voljo/.test(document.getElementById('sprememba').textContent + ' ' + ` +
    `document.getElementById('kontekst').textContent)`, 60000, 'the word that the picture is back');
  assert.ok(await frameCount(page) > frames, 'the page says the picture is back before it drew one');
  const picture = expected.width === 500 ? await canvasPicture(page) : (await savedPictureQuietly(page));
  compare(picture, expected, name);
  const left = await page.evaluate(`({
    sizeWord: document.getElementById('velikost-napaka').hidden ? '' : document.getElementById('velikost-napaka').textContent,
    loss: ${lossMessageScript}.count,
    downloads: window.downloads || [],
  })`);
  assert.equal(left.sizeWord, '', 'the size\'s word stays beside the picture that is back');
  assert.equal(left.loss, 0, 'the loss is still said with the context back');
  assert.deepEqual(left.downloads, [], 'a picture saved while lost downloaded when the context came back');
}

// The canvas's picture as drawn, through the page's own save (the shot of a
// canvas of another size than 500 would do as well, but this is the buffer).
async function savedPictureQuietly(page) {
  const downloads = await page.evaluate('window.downloads || []');
  const { picture } = await savedPicture(page);
  await page.evaluate(`window.downloads = ${JSON.stringify(downloads)}, true`);
  return picture;
}

async function startAgainColumn(page) {
  // Clicked after the script's answer: the page goes away with the click.
  await page.evaluate(`setTimeout(() => document.getElementById('znova').click()), true`);
  // A question to the old page as it goes may fail: it is asked again of the
  // new one, within the one deadline.
  const deadline = Date.now() + 30000;
  for (;;) {
    try {
      await page.waitFor(`!location.search && ${stateIs(states.waiting)}`, Math.max(1000, deadline - Date.now()),
        'the dialogue anew after "Znova od začetka"');
      break;
    } catch (error) {
      if (/^waited /.test(error.message) || Date.now() > deadline) throw error;
    }
  }
  assert.equal(await page.evaluate(`document.getElementById('izpis').textContent`), greeting + prompts[0]);
}

// The rows of the dialogue: lost at a moment of it (before, at a prompt,
// or as the window opens), every answer typed, the window's columns while
// still lost, then restored: the picture at the size chosen meanwhile.
const dialogueRows = [
  { row: 'loading', answeredBeforeLoss: 0, asMade: true },
  { row: 'prompt 1', answeredBeforeLoss: 0 },
  { row: 'prompt 2', answeredBeforeLoss: 1 },
  { row: 'prompt 3', answeredBeforeLoss: 2 },
  { row: 'prompt 4', answeredBeforeLoss: 3 },
  { row: 'report', answeredBeforeLoss: 4 },
];

for (const r of dialogueRows) {
  check(`${r.row}: lost, the dialogue goes on, the window is never stuck, and the picture comes back at the size chosen meanwhile`, async (t) => {
    const linux = await linuxPicturesOf('20 50 5 5', { keys: 'c', args: ['-geometry', '400x300'] });
    const url = r.asMade ? variantUrl() + pageWithScriptFirst(lostAsMade) : undefined;
    const page = await openProgram(t, '', url);
    await waitForState(page, states.waiting, 'the first prompt');
    for (let i = 0; i < r.answeredBeforeLoss && i < 3; i++) {
      await typeLine(page, answers[i]);
      await page.waitFor(`${stateIs(states.waiting)} && document.getElementById('izpis').textContent.endsWith(` +
        `${JSON.stringify(prompts[i + 1])})`, 30000, `prompt ${i + 2}`);
    }
    if (r.row === 'report') {
      // Lost as the window opens, before its first picture.
      await page.evaluate(`(() => {
        const shown = Module.onWindowShown;
        Module.onWindowShown = function() {
          shown.apply(this, arguments);
          ${loseContext};
        };
        return true;
      })()`);
      await typeLine(page, answers[3]);
    } else {
      if (!r.asMade) {
        await page.waitFor('!!Module.ctx', 30000, 'the window\'s context, made while the dialogue waits');
        assert.equal(await page.evaluate(loseContext), true, 'the engine has no WEBGL_lose_context');
      }
      await expectLossMessage(page, `${r.row}, in the dialogue`);
      // The dialogue goes on: each answer is read, and its echo and next
      // prompt follow.
      for (let i = r.answeredBeforeLoss; i < 4; i++) await typeLine(page, answers[i]);
    }
    await page.waitFor(`/\\(H,N\\) translacija/.test(${JSON.stringify('')} + ` +
      `document.getElementById('izpis').textContent) && document.querySelectorAll('#tipke button').length > 0`,
    30000, 'the report, the key help and the window\'s controls while the context is gone');
    assert.match(await consoleText(page, 'izhod'), /Korak trapeznega navoja/);
    await expectLossMessage(page, `${r.row}, with the window open`);
    await lostWindowColumns(page, { size: true });

    await restoredColumns(page, linux('first'), `context-${r.row.replace(/ /g, '-')}-restored`);
    const frames = await frameCount(page);
    await page.evaluate(`document.getElementById('platno').focus()`);
    await page.pressKey('c');
    await waitForPicture(page, frames + 1);
    compare(await savedPictureQuietly(page), linux('key-1'), `context-${r.row.replace(/ /g, '-')}-key`);
    await startAgainColumn(page);
    await noExceptions(page);
  });
}

check('lost at the first prompt and given back at the third: the first picture is the Linux program\'s', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5');
  const page = await openProgram(t);
  await waitForState(page, states.waiting, 'the first prompt');
  await page.waitFor('!!Module.ctx', 30000, 'the window\'s context');
  assert.equal(await page.evaluate(loseContext), true);
  await expectLossMessage(page, 'prompt 1');
  await typeLine(page, answers[0]);
  await typeLine(page, answers[1]);
  await page.waitFor(`document.getElementById('izpis').textContent.endsWith(${JSON.stringify(prompts[2])})`, 30000,
    'prompt 3');
  await page.evaluate(restoreContext);
  await page.waitFor(`${lossMessageScript}.count === 0`, 30000, 'the loss\'s message gone with the context back');
  await typeLine(page, answers[2]);
  await typeLine(page, answers[3]);
  await waitForPicture(page);
  compare(await canvasPicture(page), linux('first'), 'context-back-in-the-dialogue');
  await noExceptions(page);
});

// The rows of the window: lost with the picture shown (given back at the
// size chosen meanwhile), in full screen and with a key held (given back as
// the keys before the loss made it).
check('picture: lost after a key, never stuck while gone, and given back at the size chosen meanwhile', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { keys: 'c', args: ['-geometry', '400x300'] });
  const page = await openProgram(t, query);
  await waitForPicture(page);
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('c');
  await waitForPicture(page, 2);
  assert.equal(await page.evaluate(loseContext), true, 'the engine has no WEBGL_lose_context');
  await expectLossMessage(page, 'picture');
  await lostWindowColumns(page, { size: true });
  await page.evaluate(`document.getElementById('platno').focus()`);
  // The size fits the view again: the first picture at that size.
  await restoredColumns(page, linux('first'), 'context-picture-restored');
  const frames = await frameCount(page);
  await page.pressKey('c');
  await waitForPicture(page, frames + 1);
  compare(await savedPictureQuietly(page), linux('key-1'), 'context-picture-key');
  await startAgainColumn(page);
  await noExceptions(page);
});

check('full screen: lost and given back with the canvas alone on the screen, its picture as it was', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { keys: 'c' });
  const page = await openProgram(t, query);
  await waitForPicture(page);
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('c');
  await waitForPicture(page, 2);
  await clickByPointer(page, 'celozaslon');
  await page.waitFor(`document.fullscreenElement === document.getElementById('platno')`, 30000, 'full screen');
  assert.equal(await page.evaluate(loseContext), true);
  // A canvas alone on the screen without its picture would say nothing:
  // full screen ends, and the message is beside the canvas.
  await page.waitFor('!document.fullscreenElement', 30000, 'the end of full screen at the loss');
  await expectLossMessage(page, 'full screen');
  const frames = await frameCount(page);
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('v');
  await page.evaluate(twoFrames);
  assert.equal(await frameCount(page), frames, 'a key drew a picture without a context');
  await page.evaluate(countDownloads);
  await page.evaluate(restoreContext);
  await page.waitFor(`Number(document.body.dataset.slike) > ${frames} && /spet na voljo/.test(` +
    `document.getElementById('sprememba').textContent)`, 60000, 'the picture back in full screen');
  compare(await canvasPicture(page), linux('key-1'), 'context-full-screen-restored');
  await noExceptions(page);
});

// A held key repeats its keydown; the repeats while the context is gone are
// dropped, and the key let go after it is back changes nothing more.
const sendC = (type, repeat) => `(() => {
  const key = new KeyboardEvent('${type}', { key: 'c', code: 'KeyC', repeat: ${repeat}, bubbles: true,
                                             cancelable: true });
  Object.defineProperty(key, 'keyCode', { value: 67 });
  Object.defineProperty(key, 'which', { value: 67 });
  document.getElementById('platno').dispatchEvent(key);
  return true;
})()`;
async function holdC(page, downs, { held }) {
  for (let i = 0; i < downs; i++) await page.evaluate(sendC('keydown', held || i > 0));
}

check('key held: lost while C repeats, let go after the context is back: the picture of the repeats before the loss', async (t) => {
  const linux = await linuxPicturesOf('20 50 5 5', { keys: 'ccc' });
  const page = await openProgram(t, query);
  await waitForPicture(page);
  await page.evaluate(`document.getElementById('platno').focus()`);
  await holdC(page, 3, { held: false });
  await waitForPicture(page, 2);
  await page.evaluate(twoFrames); // the last repeat's picture
  assert.equal(await page.evaluate(loseContext), true);
  await expectLossMessage(page, 'key held');
  const frames = await frameCount(page);
  await holdC(page, 4, { held: true });
  await page.evaluate(twoFrames);
  assert.equal(await frameCount(page), frames, 'a repeat drew a picture without a context');
  await page.evaluate(countDownloads);
  await page.evaluate(restoreContext);
  await page.waitFor(`Number(document.body.dataset.slike) > ${frames} && /spet na voljo/.test(` +
    `document.getElementById('sprememba').textContent)`, 60000, 'the picture back');
  await page.evaluate(sendC('keyup', false));
  await page.evaluate(twoFrames);
  compare(await canvasPicture(page), linux('key-3'), 'context-key-held-restored');
  await noExceptions(page);
});

// Given back, but the browser refuses the memory for the shaft's buffers
// (its GL says GL_OUT_OF_MEMORY once): the page says that the picture could
// not be drawn again and what to do, and never that it is back.
check('given back without memory for the shaft: said so, never that the picture is back', async (t) => {
  const page = await openProgram(t, query);
  await waitForPicture(page);
  assert.equal(await page.evaluate(loseContext), true);
  await expectLossMessage(page, 'picture');
  await page.evaluate(`(() => {
    const gl = Module.ctx;
    const getError = gl.getError;
    // More than the reads that clear what came before a list: the shim's
    // check after the list's uploads is refused too.
    let refusals = 20;
    gl.getError = function() {
      if (refusals > 0 && !gl.isContextLost()) {
        refusals--;
        return gl.OUT_OF_MEMORY;
      }
      return getError.call(gl);
    };
    return true;
  })()`);
  const frames = await frameCount(page);
  await page.evaluate(restoreContext);
  await page.waitFor(`/ni bilo mogoče narisati/.test(document.getElementById('kontekst').textContent)`, 30000,
    'the word that the picture could not be drawn again');
  assert.match(await page.evaluate(`document.getElementById('kontekst').textContent`), /naložite/);
  await page.waitFor(`Number(document.body.dataset.slike) > ${frames}`, 30000, 'a frame with the context back');
  await page.evaluate(twoFrames);
  assert.doesNotMatch(await statusText(page), /spet na voljo: slika/, 'the page says the picture is back');
  assert.match(await consoleText(page, 'napake'), /ni dovolj pomnilnika/);
  await noExceptions(page);
});

inEveryEngine('webgl');
