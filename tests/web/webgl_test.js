'use strict';
// The page where WebGL is missing or goes away, in each engine: a browser
// without WebGL runs the dialogue, its report and key help as the Linux
// program writes them, typed or from a link, and says in place of the picture
// why there is none; a context that the browser takes away is said while it
// is gone, keys change nothing meanwhile, and the picture comes back as it
// was, at its size and view, in a frame that the page counts as any other.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');

const {
  checkList, consoleText, frameCount, settings, stateIs, states, waitForPicture,
} = require('./page_kit.js');
const { launchBrowser, linuxConsole, openPage, run, runInEachEngine, typedDialogue } = require('./engine_run.js');
const { comparePictures } = require('./pictures.js');

const { check, runAll } = checkList();

const shaftPixels = (picture) => {
  let n = 0;
  for (let i = 0; i < picture.rgb.length; i += 3) {
    n += !(picture.rgb[i] === 0 && picture.rgb[i + 1] === 0 && picture.rgb[i + 2] === 255);
  }
  return n;
};

// What the page shows once it knows that there is no window.
const noWindowScript = `(() => {
  const message = document.getElementById('brez-webgl');
  const focused = document.activeElement;
  return {
    message: !message.hidden && message.offsetHeight > 0, role: message.getAttribute('role'),
    words: message.textContent.replace(/\\s+/g, ' ').trim(),
    canvas: document.getElementById('okno').offsetWidth,
    focus: !focused || focused === document.body ? 'body' : focused.id,
    over: document.getElementById('konec-dialoga').offsetHeight > 0,
    link: document.getElementById('povezava').href,
  };
})()`;

check('without WebGL the dialogue, its report and key help run as on Linux, and a message says why there is no picture', async (t) => {
  const plain = await launchBrowser(run.engine, { webgl: false });
  t.after(() => plain.close());
  const cases = [
    { name: 'typed', lines: ['20', '50 5', '5'] },
    { name: 'typed, with a note on stderr', lines: ['24', 'abc'] },
    { name: 'from a link', lines: ['20 50 5 5'], query: '?odgovori=20+50+5+5' },
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const want = await linuxConsole(c.lines);
      const page = await openPage(tt, c.query || '', { browser: plain });
      const got = c.query ? null : await typedDialogue(page, c.lines);
      await page.waitFor(`${stateIs(states.noWindow)} || ${stateIs(states.failed)} || ${stateIs(states.window)}`,
        30000, 'the end of the dialogue');
      assert.equal(await page.evaluate('document.body.dataset.stanje'), states.noWindow);
      assert.equal(got ? got.stdout : await consoleText(page, 'izhod'), want.stdout);
      assert.equal(await consoleText(page, 'napake'), want.stderr);
      const seen = await page.evaluate(noWindowScript);
      assert.equal(seen.message, true, 'the message is not shown');
      assert.equal(seen.role, 'alert');
      assert.match(seen.words, /^Slike gredi ni: ta brskalnik ne da WebGL, s katerim program riše\./);
      assert.equal(seen.canvas, 0, 'a canvas is shown');
      assert.equal(seen.focus, 'izpis', 'the focus is not on the report');
      assert.equal(seen.over, true, 'the end of the dialogue is not said');
      assert.match(seen.link, /\?odgovori=/);
      assert.deepEqual(await page.exceptions(), []);
    });
  }
});

// The browser's own way to take a context and give it back.
const loseContext = `(() => {
  window.contextLoser = Module.ctx.getExtension('WEBGL_lose_context');
  if (!window.contextLoser) return false;
  window.contextLoser.loseContext();
  return true;
})()`;

check('a lost WebGL context is said, keys change nothing while it is gone, and the picture comes back as it was', async (t) => {
  const page = await openPage(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  await page.evaluate(`(() => {
    document.getElementById('sirina').value = '400';
    document.getElementById('visina').value = '300';
    document.getElementById('spremeni').click();
    return true;
  })()`);
  await waitForPicture(page, 2);
  await page.evaluate(`document.getElementById('okno').focus()`);
  await page.pressKey('c');
  await waitForPicture(page, 3);
  await page.waitFor(`document.getElementById('sprememba').textContent === 'C: rotacija okrog x osi'`, 10000,
    'what the key changed');
  const before = await page.canvasPicture('#okno');
  assert.ok(shaftPixels(before) > 1000, 'no shaft before the loss');

  assert.equal(await page.evaluate(loseContext), true, 'the engine has no WEBGL_lose_context');
  await page.waitFor(`/vzel WebGL/.test(document.getElementById('kontekst').textContent)`, 10000,
    'the message of the loss');
  const lost = await page.evaluate(`(() => {
    const message = document.getElementById('kontekst');
    return { role: message.getAttribute('role'), shown: message.offsetHeight > 0,
             change: document.getElementById('sprememba').textContent };
  })()`);
  assert.deepEqual(lost, { role: 'status', shown: true, change: '' });
  const frames = await frameCount(page);
  // A key on the canvas and a key's button: neither reaches the program.
  await page.evaluate(`document.getElementById('okno').focus()`);
  await page.pressKey('v');
  await page.evaluate(`document.querySelector('#tipke button[data-tipka="p"]').click()`);
  await page.evaluate(`new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))`);
  assert.equal(await frameCount(page), frames, 'a picture was drawn without a context');
  assert.equal(await page.evaluate(`document.getElementById('sprememba').textContent`), '',
    'the status claims a change');

  await page.evaluate('window.contextLoser.restoreContext(), true');
  await waitForPicture(page, frames + 1);
  assert.equal(await page.evaluate(`document.getElementById('kontekst').textContent`), '');
  assert.deepEqual(await page.evaluate(`[document.getElementById('okno').width, document.getElementById('okno').height]`),
    [400, 300]);
  const after = await page.canvasPicture('#okno');
  comparePictures(after, before, `${run.engine}-web-context-restored`, settings.outputDir, { share: 0, channel: 0 });
  // The view goes on from where it was.
  await page.pressKey('c');
  await waitForPicture(page, frames + 2);
  await page.waitFor(`document.getElementById('sprememba').textContent === 'C: rotacija okrog x osi'`, 10000,
    'what the key changed after the context came back');
  assert.deepEqual(await page.exceptions(), []);
});

runInEachEngine('the page without WebGL and after a lost context', { runAll });
