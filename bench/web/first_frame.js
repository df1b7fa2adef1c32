'use strict';
// node bench/web/first_frame.js ENGINE FOLDER RUNS TURNS...
// The page FOLDER/navojna-gred.html, served, in ENGINE (chromium, firefox or
// webkit, through tests/web/browser.js), in fresh tabs: the load time, from
// the start of the navigation to the first prompt waiting for its answer
// (the page's mark navojna-first-prompt); and for each turn count, after the
// answers 20, 50 and 5 typed through the console, the time from the last
// Enter (the submit of its line) to the end of the first frame (the picture
// finished: a pixel read back from the canvas). Both in the page's own
// clock, so that the driver's own delays are not counted. Prints the medians
// of RUNS tabs each: "load seconds", then one "turns seconds" per count.

const path = require('node:path');
const { launchBrowser, serveFolder } = require(path.join(__dirname, '../../tests/web/browser.js'));
const states = require(path.join(__dirname, '../../web/page_states.js'));

const waiting = `document.body.dataset.stanje === ${JSON.stringify(states.waiting)}`;

async function oneRun(browser, url, turns) {
  const page = await browser.newPage();
  try {
    await page.goto(url);
    for (const answer of ['20', '50', '5']) {
      await page.waitFor(waiting, 30000, 'a read');
      await page.evaluate(`document.getElementById('vnos').focus()`);
      await page.insertText(answer);
      await page.pressKey('Enter');
    }
    await page.waitFor(`${waiting} && ` +
      `document.getElementById('izpis').textContent.endsWith('ovojev = \\n\\n')`, 30000, 'the last read');
    await page.evaluate(`document.getElementById('vnos').focus()`);
    await page.insertText(String(turns));
    await page.evaluate(`(() => {
      window.addEventListener('submit', () => { window.benchStart = performance.now(); }, true);
      window.benchFrame = new Promise((resolve) => {
        const drawn = Module.onFrameDrawn;
        Module.onFrameDrawn = function() {
          drawn();
          const gl = Module.ctx;
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4)); // waits for the frame
          resolve(performance.now());
        };
      });
      return true;
    })()`);
    await page.pressKey('Enter');
    return await page.evaluate(`window.benchFrame.then((end) => ({
      load: performance.getEntriesByName('navojna-first-prompt')[0].startTime / 1000,
      frame: (end - window.benchStart) / 1000,
    }))`, 600000);
  } finally {
    await page.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const [engine, folder, runs, ...turnCounts] = process.argv.slice(2);
  const server = await serveFolder(folder);
  const browser = await launchBrowser(engine);
  try {
    const loads = [];
    const frames = [];
    for (const turns of turnCounts) {
      const times = [];
      for (let i = 0; i < Number(runs); i++) {
        const run = await oneRun(browser, `${server.url}navojna-gred.html`, turns);
        loads.push(run.load);
        times.push(run.frame);
      }
      frames.push(`${turns} ${median(times).toFixed(3)}`);
    }
    console.log(`load ${median(loads).toFixed(3)}`);
    for (const line of frames) console.log(line);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
