'use strict';
// node bench/web/first_frame.js FOLDER RUNS TURNS...
// The page of FOLDER in headless Chromium: for each turn count, RUNS fresh
// tabs answer 20, 50 and 5 through the console, then the turn count; the time
// from that last Enter to the end of the first frame (the picture finished:
// a pixel read back from the canvas) is taken in the page's own clock. Prints
// one line per turn count: turns median-seconds.

const path = require('node:path');
const { launchBrowser, serveFolder } = require(path.join(__dirname, '../../tests/web/browser.js'));

async function oneRun(browser, url, turns) {
  const page = await browser.newPage();
  try {
    await page.goto(url);
    for (const answer of ['20', '50', '5']) {
      await page.waitFor(`document.body.dataset.stanje === 'caka'`, 30000, 'a read');
      await page.evaluate(`document.getElementById('vnos').focus()`);
      await page.insertText(answer);
      await page.pressKey('Enter');
    }
    await page.waitFor(`document.body.dataset.stanje === 'caka' && ` +
      `document.getElementById('izpis').textContent.endsWith('ovojev = \\n\\n')`, 30000, 'the last read');
    await page.evaluate(`document.getElementById('vnos').focus()`);
    await page.insertText(String(turns));
    await page.evaluate(`(() => {
      window.benchFrame = new Promise((resolve) => {
        const drawn = Module.onFrameDrawn;
        Module.onFrameDrawn = function() {
          drawn();
          const gl = Module.ctx;
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4)); // waits for the frame
          resolve(performance.now());
        };
      });
      window.benchStart = performance.now();
    })()`);
    await page.pressKey('Enter');
    return await page.evaluate(`window.benchFrame.then((end) => (end - window.benchStart) / 1000)`, 600000);
  } finally {
    await page.close();
  }
}

(async () => {
  const [folder, runs, ...turnCounts] = process.argv.slice(2);
  const server = await serveFolder(folder);
  const browser = await launchBrowser();
  try {
    for (const turns of turnCounts) {
      const times = [];
      for (let i = 0; i < Number(runs); i++) times.push(await oneRun(browser, server.url, turns));
      times.sort((a, b) => a - b);
      console.log(`${turns} ${times[Math.floor(times.length / 2)].toFixed(3)}`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
