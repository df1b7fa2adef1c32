'use strict';
// node bench/web/first_frame.js ENGINE FOLDER RUNS TURNS...
// The page FOLDER/navojna-gred.html, served, in ENGINE (chromium, firefox or
// webkit, through tests/web/browser.js), in fresh tabs: the load time, from
// the start of the navigation to the first prompt waiting for its answer
// (the page's mark navojna-first-prompt); and for each turn count, after the
// answers 20, 50 and 5 typed through the console, the time from the last
// Enter (the submit of its line) to the end of the first frame (the picture
// finished: a pixel read back from the canvas). Both in the page's own
// clock, so that the driver's own delays are not counted. Then the
// WebAssembly heap (its memory's size, which only grows) at that frame; and
// after the canvas's WebGL context is lost and given back
// (WEBGL_lose_context), the time from the restore to the frame of the
// picture again and the heap then. Prints the medians of RUNS tabs each:
// "load seconds", then one "turns seconds heap-MiB restore-seconds
// heap-after-restore-MiB" per count.

const fs = require('node:fs');
const os = require('node:os');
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
    const run = await page.evaluate(`window.benchFrame.then((end) => ({
      load: performance.getEntriesByName('navojna-first-prompt')[0].startTime / 1000,
      frame: (end - window.benchStart) / 1000,
      heap: window.benchMemory.buffer.byteLength,
    }))`, 600000);
    const restored = await page.evaluate(`new Promise((resolve, reject) => {
      const canvas = document.getElementById('platno');
      const loser = Module.ctx.getExtension('WEBGL_lose_context');
      if (!loser) reject(new Error('no WEBGL_lose_context'));
      canvas.addEventListener('webglcontextlost', () => setTimeout(() => {
        const drawn = Module.onFrameDrawn;
        Module.onFrameDrawn = function() {
          drawn();
          const gl = Module.ctx;
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
          resolve({ restore: (performance.now() - start) / 1000, heap: window.benchMemory.buffer.byteLength });
        };
        const start = performance.now();
        loser.restoreContext();
      }), { once: true });
      loser.loseContext();
    })`, 600000);
    return { ...run, restore: restored.restore, restoredHeap: restored.heap };
  } finally {
    await page.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const mebibytes = (bytes) => (bytes / 1048576).toFixed(1);

// The page with a script before its own that keeps the program's WebAssembly
// memory where the bench reads it; nothing else of the page changes.
const keepMemory = `<script>
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function() {
    return instantiate.apply(this, arguments).then((result) => {
      const exports = (result.instance || result).exports;
      window.benchMemory = Object.values(exports).find((e) => e instanceof WebAssembly.Memory);
      return result;
    });
  };
</script>`;

(async () => {
  const [engine, folder, runs, ...turnCounts] = process.argv.slice(2);
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-bench-'));
  const page = fs.readFileSync(path.join(folder, 'navojna-gred.html'), 'utf8');
  fs.writeFileSync(path.join(served, 'navojna-gred.html'), page.replace('<head>', `<head>\n${keepMemory}`));
  const server = await serveFolder(served);
  const browser = await launchBrowser(engine);
  try {
    const loads = [];
    const frames = [];
    for (const turns of turnCounts) {
      const runsOf = [];
      for (let i = 0; i < Number(runs); i++) {
        const run = await oneRun(browser, `${server.url}navojna-gred.html`, turns);
        loads.push(run.load);
        runsOf.push(run);
      }
      const of = (field) => median(runsOf.map((run) => run[field]));
      frames.push(`${turns} ${of('frame').toFixed(3)} ${mebibytes(of('heap'))} ${of('restore').toFixed(3)} ` +
        mebibytes(of('restoredHeap')));
    }
    console.log(`load ${median(loads).toFixed(3)}`);
    for (const line of frames) console.log(line);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(served, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
