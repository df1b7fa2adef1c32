'use strict';
// The page when the browser takes its WebGL context away, in each engine:
// the loss is said while the context is gone, keys change nothing meanwhile,
// and the picture comes back as it was, at its size and view, in a frame
// that the page counts as any other. (A browser without WebGL at all is one
// of failures_test.js.)
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');

const { canvasPicture, compare, engineChecks, noExceptions, openProgram, shaftPixels } =
  require('./every_engine.js');
const { applySize, frameCount, waitForPicture } = require('./page_kit.js');

const { check, inEveryEngine } = engineChecks();

// The browser's own way to take a context and give it back.
const loseContext = `(() => {
  window.contextLoser = Module.ctx.getExtension('WEBGL_lose_context');
  if (!window.contextLoser) return false;
  window.contextLoser.loseContext();
  return true;
})()`;

check('a lost WebGL context is said, keys change nothing while it is gone, and the picture comes back as it was', async (t) => {
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  await applySize(page, 400, 300);
  await waitForPicture(page, 2);
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('c');
  await waitForPicture(page, 3);
  await page.waitFor(`document.getElementById('sprememba').textContent === 'C: rotacija okrog x osi'`, 10000,
    'what the key changed');
  const before = await canvasPicture(page);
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
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('v');
  await page.evaluate(`document.querySelector('#tipke button[data-tipka="p"]').click()`);
  await page.evaluate(`new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))`);
  assert.equal(await frameCount(page), frames, 'a picture was drawn without a context');
  assert.equal(await page.evaluate(`document.getElementById('sprememba').textContent`), '',
    'the status claims a change');

  await page.evaluate('window.contextLoser.restoreContext(), true');
  await waitForPicture(page, frames + 1);
  assert.equal(await page.evaluate(`document.getElementById('kontekst').textContent`), '');
  assert.deepEqual(await page.evaluate(`[document.getElementById('platno').width, document.getElementById('platno').height]`),
    [400, 300]);
  const after = await canvasPicture(page);
  compare(after, before, 'web-context-restored', { share: 0, channel: 0 });
  // The view goes on from where it was.
  await page.pressKey('c');
  await waitForPicture(page, frames + 2);
  await page.waitFor(`document.getElementById('sprememba').textContent === 'C: rotacija okrog x osi'`, 10000,
    'what the key changed after the context came back');
  await noExceptions(page);
});

inEveryEngine('webgl');
