'use strict';
// Chromium, headless, over the DevTools protocol (browser.js has the
// interface).

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { decodePng } = require('../png.js');
const {
  asJson, boxScript, commonPage, connect, findProgram, loadMs, pinchGaps, startMs, startProcess, versionOf, withDeadline,
} = require('./common.js');

async function launchChromium({ webgl }) {
  const program = findProgram('NAVOJNA_CHROMIUM', ['chromium', 'chromium-browser', 'google-chrome'],
    'Debian package chromium');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-chromium-'));
  const args = [
    '--headless=new',
    '--use-angle=swiftshader', // WebGL without a GPU
    '--enable-unsafe-swiftshader',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--disable-extensions',
    '--disable-breakpad', // no crash handler process that outlives the browser
    '--disable-crash-reporter',
    '--force-device-scale-factor=1',
    '--window-size=1280,900',
    '--remote-debugging-port=0',
    `--user-data-dir=${profile}`,
  ];
  if (!webgl) args.push('--disable-webgl', '--disable-3d-apis');
  // The sandbox needs user namespaces that root in a container does not get.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push('about:blank');

  const browserProcess = startProcess(program, args, profile);
  let connection = null;
  try {
    const [, endpoint] = await browserProcess.waitForOutput(/DevTools listening on (ws:\/\/\S+)/, startMs,
      'chromium starting');
    connection = await connect(endpoint, 'chromium', (m) => m.error && m.error.message);
  } catch (e) {
    await browserProcess.end();
    throw e;
  }

  async function newPage() {
    const { targetId } = await connection.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await connection.send('Target.attachToTarget', { targetId, flatten: true });
    const send = (method, params, ms) => connection.send(method, params, { sessionId }, ms);
    const exceptions = [];
    connection.on((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        exceptions.push((details.exception && details.exception.description) || details.text);
      }
    });
    await send('Page.enable');
    await send('Runtime.enable');

    const page = {
      engine: 'chromium',
      chromium: { send },
      async evaluate(expression, ms = 30000) {
        const result = await send('Runtime.evaluate',
          { expression: asJson(expression), returnByValue: true, awaitPromise: true }, ms + 5000);
        if (result.exceptionDetails) {
          const d = result.exceptionDetails;
          throw new Error((d.exception && d.exception.description) || d.text);
        }
        return JSON.parse(result.result.value);
      },
      async goto(url) {
        const loaded = new Promise((resolve) => {
          const stop = connection.on((message) => {
            if (message.sessionId === sessionId && message.method === 'Page.loadEventFired') {
              stop();
              resolve();
            }
          });
        });
        exceptions.length = 0;
        await send('Page.navigate', { url });
        await withDeadline(loaded, loadMs, `loading ${url}`);
      },
      async insertText(text) {
        await send('Input.insertText', { text });
      },
      async pressKey(key, { ctrl = false, shift = false } = {}) {
        const named = { Enter: [13, 'Enter', '\r'], Space: [32, 'Space', ' '], Escape: [27, 'Escape', ''],
          Tab: [9, 'Tab', ''] };
        let code, keyCode, text;
        if (named[key]) {
          [keyCode, code, text] = named[key];
          if (key === 'Space') key = ' ';
        } else {
          const upper = key.toUpperCase();
          keyCode = upper.charCodeAt(0);
          code = /[A-Z]/.test(upper) ? `Key${upper}` : /[0-9]/.test(key) ? `Digit${key}` : '';
          text = key;
        }
        const modifiers = (ctrl ? 2 : 0) | (shift ? 8 : 0);
        if (ctrl) text = '';
        await send('Input.dispatchKeyEvent', {
          type: text ? 'keyDown' : 'rawKeyDown', key, code, text, unmodifiedText: text,
          windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers,
        });
        await send('Input.dispatchKeyEvent', {
          type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers,
        });
      },
      async drag(points) {
        const [first, ...rest] = points;
        await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: first.x, y: first.y });
        await send('Input.dispatchMouseEvent',
          { type: 'mousePressed', x: first.x, y: first.y, button: 'left', buttons: 1, clickCount: 1 });
        for (const p of rest) {
          await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: p.x, y: p.y, button: 'left', buttons: 1 });
        }
        const last = points[points.length - 1];
        await send('Input.dispatchMouseEvent',
          { type: 'mouseReleased', x: last.x, y: last.y, button: 'left', buttons: 0, clickCount: 1 });
      },
      async wheel(point, deltaY) {
        await send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: point.x, y: point.y, deltaX: 0, deltaY });
      },
      // Two fingers of the touch screen (its emulation on for the page).
      async pinch(centre, fromGap, toGap, steps = 8) {
        await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
        const fingers = (gap) => [{ x: centre.x - gap / 2, y: centre.y, id: 1 }, { x: centre.x + gap / 2, y: centre.y, id: 2 }];
        const gaps = pinchGaps(fromGap, toGap, steps);
        await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(gaps[0]) });
        for (const gap of gaps.slice(1)) {
          await send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(gap) });
        }
        await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      },
      async setViewport(width, height) {
        await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
      },
      async canvasPicture(selector) {
        const box = await page.evaluate(boxScript(selector));
        // Beyond the viewport only where the element does not fit in it: such
        // a shot resizes the page's view for a while, and the page refits to
        // what it sees then.
        const inView = box.x >= 0 && box.y >= 0 && box.x + box.width <= box.viewWidth &&
          box.y + box.height <= box.viewHeight;
        const shot = await send('Page.captureScreenshot', {
          format: 'png',
          clip: { x: box.x + box.scrollX, y: box.y + box.scrollY, width: box.width, height: box.height, scale: 1 },
          captureBeyondViewport: !inView,
        });
        return decodePng(Buffer.from(shot.data, 'base64'));
      },
      async screenshot() {
        const shot = await send('Page.captureScreenshot', { format: 'png' });
        return Buffer.from(shot.data, 'base64');
      },
      // The page printed as the print dialogue's defaults print it, on A4
      // (paper sizes in inches, margins of 1 cm): a PDF.
      async print() {
        const { data } = await send('Page.printToPDF', {
          paperWidth: 21 / 2.54, paperHeight: 29.7 / 2.54, marginTop: 1 / 2.54, marginBottom: 1 / 2.54,
          marginLeft: 1 / 2.54, marginRight: 1 / 2.54, printBackground: false,
        }, 60000);
        return Buffer.from(data, 'base64');
      },
      async exceptions() {
        return [...exceptions];
      },
      async close() {
        await connection.send('Target.closeTarget', { targetId });
      },
    };
    return commonPage(page);
  }

  return {
    engine: 'chromium',
    version: versionOf(program),
    newPage,
    async close() {
      if (connection) connection.close();
      await browserProcess.end();
    },
  };
}

module.exports = { launchChromium };
