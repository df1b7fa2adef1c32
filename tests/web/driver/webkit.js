'use strict';
// WebKitGTK's MiniBrowser through WebKitWebDriver, classic W3C WebDriver over
// HTTP (browser.js has the interface).

const http = require('node:http');
const net = require('node:net');

const { decodePng } = require('../png.js');
const { asJson, boxScript, commonPage, cut, drawnViewportScript, findProgram, insertScript, keyActions, loadMs, startMs,
  startProcess, versionOf, viewportWaitMs, webDriverGestures, withDeadline } = require('./common.js');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// One WebDriver command: its value, or an error with WebDriver's message.
function webDriverCommand(base, method, route, body, ms = 30000) {
  const url = new URL(route, base);
  const payload = body === undefined ? null : Buffer.from(JSON.stringify(body));
  return withDeadline(new Promise((resolve, reject) => {
    const request = http.request(url, {
      method,
      headers: payload ? { 'Content-Type': 'application/json', 'Content-Length': payload.length } : {},
    }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        let answer;
        try {
          answer = JSON.parse(Buffer.concat(chunks).toString() || '{}');
        } catch (e) {
          reject(new Error(`${method} ${route}: not JSON (${response.statusCode})`));
          return;
        }
        const value = answer.value;
        if (response.statusCode >= 400 || (value && value.error)) {
          reject(new Error(`${method} ${route}: ${value && value.error}: ${value && value.message}`));
        } else {
          resolve(value);
        }
      });
    });
    request.once('error', reject);
    if (payload) request.write(payload);
    request.end();
  }), ms, `${method} ${route}`);
}

async function launchWebKit({ webgl }) {
  const program = findProgram('NAVOJNA_WEBKIT_DRIVER', ['WebKitWebDriver'], 'Debian package webkit2gtk-driver');
  if (!process.env.DISPLAY) throw new Error('WebKitGTK draws only with an X display: DISPLAY is not set');
  const port = await freePort();
  const driverProcess = startProcess(program, [`--port=${port}`, '--host=local'], null);
  const base = `http://127.0.0.1:${port}/`;
  let session = null;
  try {
    // The driver answers its status once it listens.
    const deadline = Date.now() + startMs;
    for (;;) {
      try {
        await webDriverCommand(base, 'GET', 'status', undefined, 2000);
        break;
      } catch (e) {
        if (driverProcess.output.error || driverProcess.child.exitCode !== null || Date.now() > deadline) {
          throw new Error(`WebKitWebDriver did not listen on ${port}: ${e.message}\n${driverProcess.output.text}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50)); // the next try; bounded by the deadline
      }
    }
    const created = await webDriverCommand(base, 'POST', 'session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { args: ['--automation', `--enable-webgl=${webgl}`] },
        },
      },
    }, startMs);
    session = `session/${created.sessionId}/`;
    await webDriverCommand(base, 'POST', `${session}timeouts`, { script: 600000, pageLoad: loadMs });
    await webDriverCommand(base, 'POST', `${session}window/rect`, { width: 1280, height: 900 });
  } catch (e) {
    await driverProcess.end();
    throw e;
  }
  const command = (method, route, body, ms) => webDriverCommand(base, method, session + route, body, ms);
  // The session's first window stays open, behind the pages' own: without a
  // window the session would end.
  const first = await command('GET', 'window');
  let current = first;

  // The collector of uncaught errors, put in after each load: WebDriver
  // classic runs no script before the page's own.
  const collector = `(() => {
    if (!window.__navojnaErrors) {
      window.__navojnaErrors = [];
      window.addEventListener('error', (e) => window.__navojnaErrors.push(String(e.message)));
      window.addEventListener('unhandledrejection', (e) => window.__navojnaErrors.push(String(e.reason)));
    }
    return true;
  })()`;

  async function newPage() {
    const { handle } = await command('POST', 'window/new', { type: 'window' });
    const use = async () => {
      if (current !== handle) {
        await command('POST', 'window', { handle });
        current = handle;
      }
    };
    await use();
    // The viewport as the page reports it in a frame drawn after its window
    // took the size of rect (WebDriver's): once the page's own outer size is
    // that, and, after a resize, its viewport is no longer the one before
    // (the two reach the page apart); within the deadline.
    const pageAtWindowSize = async (rect, before, deadline) => {
      for (;;) {
        const seen = await page.evaluate(drawnViewportScript);
        const taken = seen.outerWidth === rect.width && seen.outerHeight === rect.height &&
          (!before || seen.width !== before.width || seen.height !== before.height);
        if (taken) return seen;
        if (Date.now() > deadline) {
          throw new Error(`the page still has a window of ${seen.outerWidth}x${seen.outerHeight} and a viewport ` +
            `of ${seen.width}x${seen.height}, WebKit gave it ${rect.width}x${rect.height}, ${viewportWaitMs} ms on`);
        }
        // the next look is a frame later (drawnViewportScript waits for two)
      }
    };
    const page = {
      engine: 'webkit',
      chromium: null,
      async evaluate(expression, ms = 30000) {
        await use();
        const script = `const done = arguments[arguments.length - 1];
          ${asJson(expression)}.then((json) => done({ json }), (e) => done({ error: String(e && e.stack || e) }));`;
        const answer = await command('POST', 'execute/async', { script, args: [] }, ms + 5000);
        if (answer.error) throw new Error(answer.error);
        return JSON.parse(answer.json);
      },
      async goto(url) {
        await use();
        await command('POST', 'url', { url }, loadMs + 5000);
        await page.evaluate(collector);
      },
      async insertText(text) {
        await page.evaluate(insertScript(text));
      },
      async pressKey(key, modifiers) {
        await use();
        await command('POST', 'actions', { actions: keyActions(key, modifiers) });
        await command('DELETE', 'actions');
      },
      async actions(actions) {
        await use();
        await command('POST', 'actions', { actions });
        await command('DELETE', 'actions');
      },
      // The window is sized so that its viewport has the size asked for. The
      // page takes a new size after the command that gives it has answered,
      // later the busier the machine: each step starts from the size the page
      // itself reports once that agrees with the window's (a step from the
      // page's old size and the window's new one overshoots), and the last
      // one is the size as a frame drawn after it has it.
      async setViewport(width, height) {
        await use();
        const deadline = Date.now() + viewportWaitMs;
        let rect = await command('GET', 'window/rect');
        let inner = await pageAtWindowSize(rect, null, deadline);
        for (let step = 0; inner.width !== width || inner.height !== height; step++) {
          // No window narrower than its toolbar: asked again, it stays as it is.
          if (step === 3) throw new Error(`the viewport is ${inner.width}x${inner.height}, not ${width}x${height}`);
          const given = await command('POST', 'window/rect',
            { width: rect.width + width - inner.width, height: rect.height + height - inner.height });
          const resized = given.width !== rect.width || given.height !== rect.height;
          inner = await pageAtWindowSize(given, resized ? inner : null, deadline);
          rect = given;
        }
      },

      // WebKit's element screenshot puts the WebGL layer in the wrong place:
      // the canvas is cut out of the viewport's picture instead.
      async canvasPicture(selector) {
        await use();
        const box = await page.evaluate(boxScript(selector));
        const shot = decodePng(Buffer.from(await command('GET', 'screenshot'), 'base64'));
        return cut(shot, box);
      },
      async screenshot() {
        await use();
        return Buffer.from(await command('GET', 'screenshot'), 'base64');
      },
      // WebDriver's Print Page, on A4 with margins of 1 cm: a PDF.
      async print() {
        await use();
        const data = await command('POST', 'print', {
          page: { width: 21, height: 29.7 }, margin: { top: 1, bottom: 1, left: 1, right: 1 },
          background: false, shrinkToFit: true,
        }, 60000);
        return Buffer.from(data, 'base64');
      },
      async exceptions() {
        return page.evaluate('window.__navojnaErrors || []');
      },
      async close() {
        await use();
        await command('DELETE', 'window');
        await command('POST', 'window', { handle: first });
        current = first;
      },
    };
    return commonPage(webDriverGestures(page));
  }

  return {
    engine: 'webkit',
    version: `WebKitGTK ${versionOf('dpkg-query', ['-W', '-f=${Version}', 'libwebkit2gtk-4.1-0'])}`,
    newPage,
    async close() {
      try {
        await webDriverCommand(base, 'DELETE', session, undefined, 20000);
      } catch (e) {
        // ending the driver below ends its browser too
      }
      await driverProcess.end();
    },
  };
}


module.exports = { launchWebKit };
