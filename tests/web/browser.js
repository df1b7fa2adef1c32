'use strict';
// One driver for three browser engines, and a static server for the page on
// 127.0.0.1. Each engine is driven over its own protocol:
//
//   chromium  headless Chromium over the DevTools protocol
//   firefox   Firefox ESR over WebDriver BiDi, which it speaks itself
//             (--remote-debugging-port 0; no geckodriver)
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver, classic W3C
//             WebDriver over HTTP
//
// Firefox and WebKit draw WebGL only with an X display (DISPLAY). The API is
// the same for all three:
//
//   const browser = await launchBrowser('firefox', { webgl: true });
//   browser.engine, browser.version
//   const page = await browser.newPage();
//   await page.goto(url);                   // until the load event
//   await page.evaluate('1 + 1');           // a JSON value; promises awaited
//   await page.waitFor('document.title', 20000, 'a title');
//   await page.insertText('20 50');         // into the focused element, as an
//                                           // input method puts it (no keys)
//   await page.pressKey('Enter');           // or 'c', { shift, ctrl }
//   await page.setViewport(390, 844);       // the page's viewport, CSS pixels
//   await page.canvasPicture('#okno');      // { width, height, rgb } as shown
//   await page.screenshot();                // the viewport, a PNG file
//   await page.exceptions();                // uncaught errors of the page
//   await page.close();
//   await browser.close();
//
// page.chromium is the DevTools session of a Chromium page (send(method,
// params)), for what only Chromium has, such as touch emulation; null in the
// other engines. Every wait has a deadline; each browser is ended by its own
// process id and its profile folder removed. An engine that is missing or
// does not start is an error, never a skip.
//
// The WebSocket is the `ws` package (Debian's node-ws, found through
// NODE_PATH=/usr/share/nodejs): Debian's Node 18 has none of its own.

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const WebSocket = require('ws');

const { decodePng } = require('./png.js');

const engines = ['chromium', 'firefox', 'webkit'];

// Rejects with what after ms milliseconds unless promise settles first.
function withDeadline(promise, ms, what) {
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves the files of root (no folders below it) on a free port of 127.0.0.1.
function serveFolder(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, path.basename(name));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(data);
    });
  });
  return withDeadline(new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => server.close(done)),
    }));
  }), 10000, 'starting the server');
}

function findProgram(variable, names, what) {
  const named = process.env[variable];
  if (named) return named;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error(`no ${names[0]} on PATH (${what}, or ${variable})`);
}

function versionOf(program, args = ['--version']) {
  try {
    return execFileSync(program, args, { encoding: 'utf8', timeout: 20000, stdio: ['ignore', 'pipe', 'ignore'] })
      .trim().split('\n')[0];
  } catch (e) {
    return 'unknown';
  }
}

// A browser process: its stderr kept, a promise for its exit, and an end by
// its own id (SIGTERM, then SIGKILL), the profile folder removed afterwards.
function startProcess(program, args, profile, env = process.env) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'], env });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const output = { text: '' };
  const keep = (chunk) => {
    output.text += chunk;
    if (output.text.length > 200000) output.text = output.text.slice(-100000);
  };
  child.stdout.on('data', keep);
  child.stderr.on('data', keep);
  child.once('error', (error) => {
    output.error = error;
  });
  return {
    child,
    output,
    // Resolves with the first match of pattern in the output, rejects when
    // the process ends or fails to start first.
    waitForOutput(pattern, ms, what) {
      return withDeadline(new Promise((resolve, reject) => {
        const look = () => {
          const found = pattern.exec(output.text);
          if (found) resolve(found);
          return found;
        };
        if (look()) return;
        child.stdout.on('data', look);
        child.stderr.on('data', look);
        child.once('error', reject);
        child.once('exit', (code, signal) =>
          reject(new Error(`${path.basename(program)} ended (${code ?? signal}) first:\n${output.text}`)));
      }), ms, what);
    },
    async end() {
      if (child.exitCode === null && child.signalCode === null && child.pid) {
        process.kill(child.pid, 'SIGTERM');
        try {
          await withDeadline(exited, 10000, `${path.basename(program)} ending`);
        } catch (e) {
          process.kill(child.pid, 'SIGKILL');
          await withDeadline(exited, 10000, `${path.basename(program)} ending after SIGKILL`);
        }
      }
      if (!profile) return;
      // Its helper processes may still be writing there for a moment.
      const deadline = Date.now() + 20000;
      for (;;) {
        try {
          fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
          break;
        } catch (e) {
          if (Date.now() > deadline) throw e;
        }
      }
    },
  };
}

// The expression's value, awaited, as JSON text: what every engine returns
// the same way.
const asJson = (expression) =>
  `(async () => { const v = await (${expression}); return v === undefined ? 'null' : JSON.stringify(v); })()`;

// The script that waits, within ms, until the page's expression is true
// (checked after every change of the page and every 20 ms); its last value.
const waitScript = (expression, ms) => `new Promise((resolve) => {
  const deadline = performance.now() + ${ms};
  const observer = new MutationObserver(() => check());
  const check = () => {
    let value;
    try { value = (${expression}); } catch (e) { value = false; }
    if (value || performance.now() > deadline) {
      observer.disconnect();
      resolve({ value, met: !!value });
      return true;
    }
    return false;
  };
  if (!check()) {
    observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    const again = () => { if (!check()) setTimeout(again, 20); };
    again();
  }
})`;

// The box of the element found by selector, in CSS pixels of the viewport,
// scrolled into view first and the scroll painted (two frames later).
const boxScript = (selector) => `(async () => {
  const element = document.querySelector(${JSON.stringify(selector)});
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const r = element.getBoundingClientRect();
  return { x: r.left, y: r.top, width: r.width, height: r.height,
           scrollX: window.scrollX, scrollY: window.scrollY, ratio: window.devicePixelRatio };
})()`;

// The pixels of box out of a picture of the viewport.
function cut(picture, box) {
  const x0 = Math.round(box.x);
  const y0 = Math.round(box.y);
  const width = Math.round(box.width);
  const height = Math.round(box.height);
  if (x0 < 0 || y0 < 0 || x0 + width > picture.width || y0 + height > picture.height) {
    throw new Error(`the box ${width}x${height}+${x0}+${y0} is not inside the ` +
      `${picture.width}x${picture.height} screenshot`);
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    picture.rgb.copy(rgb, y * width * 3, ((y0 + y) * picture.width + x0) * 3,
      ((y0 + y) * picture.width + x0 + width) * 3);
  }
  return { width, height, rgb };
}

// The methods every page has, built on the engine's evaluate.
function commonPage(page) {
  page.waitFor = async (expression, ms = 20000, what = expression) => {
    const result = await page.evaluate(waitScript(expression, ms), ms + 5000);
    if (!result.met) throw new Error(`waited ${ms} ms for: ${what}`);
    return result.value;
  };
  return page;
}

// Inserts text into the focused field at its caret, as an input method
// commits it: WebDriver's typing would make a tab in the text a Tab key.
// Where no field has the focus (a disabled one has lost it) nothing happens.
const insertScript = (text) => `(() => {
  const field = document.activeElement;
  if (!field || typeof field.setRangeText !== 'function' || field.disabled || field.readOnly) return false;
  field.setRangeText(${JSON.stringify(text)}, field.selectionStart, field.selectionEnd, 'end');
  field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: ${JSON.stringify(text)} }));
  return true;
})()`;

// WebDriver's key values: named keys as the code points of its table.
const webDriverKeys = { Enter: '\uE007', Escape: '\uE00C', Space: ' ', Shift: '\uE008', Control: '\uE009' };

function keyActions(key, { ctrl = false, shift = false } = {}) {
  const value = webDriverKeys[key] || key;
  const actions = [];
  if (ctrl) actions.push({ type: 'keyDown', value: webDriverKeys.Control });
  if (shift) actions.push({ type: 'keyDown', value: webDriverKeys.Shift });
  actions.push({ type: 'keyDown', value }, { type: 'keyUp', value });
  if (shift) actions.push({ type: 'keyUp', value: webDriverKeys.Shift });
  if (ctrl) actions.push({ type: 'keyUp', value: webDriverKeys.Control });
  return [{ type: 'key', id: 'keyboard', actions }];
}

// --- Chromium: the DevTools protocol ---------------------------------------

// A connection to a WebSocket endpoint of JSON messages with ids: commands
// are answered by id, everything else goes to the listeners of on().
function connect(url, what, errorOf) {
  const socket = new WebSocket(url, { perMessageDeflate: false, maxPayload: 512 * 1024 * 1024 });
  let nextId = 1;
  const waiting = new Map();
  const listeners = new Set();
  socket.on('message', (data) => {
    const message = JSON.parse(data.toString());
    if (message.id !== undefined && waiting.has(message.id)) {
      const pending = waiting.get(message.id);
      waiting.delete(message.id);
      const error = errorOf(message);
      if (error) pending.reject(new Error(`${pending.method}: ${error}`));
      else pending.resolve(message.result);
      return;
    }
    for (const listener of listeners) listener(message);
  });
  socket.on('close', () => {
    for (const pending of waiting.values()) pending.reject(new Error(`${what} went away`));
    waiting.clear();
  });
  const connection = {
    send(method, params = {}, extra = {}, ms = 30000) {
      const id = nextId++;
      const answer = new Promise((resolve, reject) => {
        waiting.set(id, { resolve, reject, method });
      });
      socket.send(JSON.stringify({ id, method, params, ...extra }));
      return withDeadline(answer, ms, method);
    },
    on(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    close() {
      socket.close();
    },
  };
  return withDeadline(new Promise((resolve, reject) => {
    socket.once('open', () => resolve(connection));
    socket.once('error', reject);
  }), 15000, `connecting to ${what}`);
}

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
    const [, endpoint] = await browserProcess.waitForOutput(/DevTools listening on (ws:\/\/\S+)/, 30000,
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
        await withDeadline(loaded, 30000, `loading ${url}`);
      },
      async insertText(text) {
        await send('Input.insertText', { text });
      },
      async pressKey(key, { ctrl = false, shift = false } = {}) {
        const named = { Enter: [13, 'Enter', '\r'], Space: [32, 'Space', ' '], Escape: [27, 'Escape', ''] };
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
      async setViewport(width, height) {
        await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
      },
      async canvasPicture(selector) {
        const box = await page.evaluate(boxScript(selector));
        const shot = await send('Page.captureScreenshot', {
          format: 'png',
          clip: { x: box.x + box.scrollX, y: box.y + box.scrollY, width: box.width, height: box.height, scale: 1 },
          captureBeyondViewport: true,
        });
        return decodePng(Buffer.from(shot.data, 'base64'));
      },
      async screenshot() {
        const shot = await send('Page.captureScreenshot', { format: 'png' });
        return Buffer.from(shot.data, 'base64');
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

// --- Firefox ESR: WebDriver BiDi ---------------------------------------------

// BiDi's remote values, as far as asJson's strings need them.
function bidiValue(remote) {
  if (remote.type === 'string') return JSON.parse(remote.value);
  throw new Error(`an unexpected ${remote.type} from the page`);
}

async function launchFirefox({ webgl }) {
  const program = findProgram('NAVOJNA_FIREFOX', ['firefox-esr', 'firefox'], 'Debian package firefox-esr');
  if (!process.env.DISPLAY) throw new Error('Firefox draws WebGL only with an X display: DISPLAY is not set');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-firefox-'));
  const prefs = {
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'app.update.disabledForTesting': true,
    'browser.tabs.warnOnClose': false,
    'dom.disable_open_during_load': false,
    'layout.css.devPixelsPerPx': '1.0',
    'webgl.disabled': !webgl,
    // Mesa's software renderer is on Firefox's list of drivers it distrusts.
    'webgl.force-enabled': webgl,
  };
  fs.writeFileSync(path.join(profile, 'user.js'),
    Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));
  const args = ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port', '0',
    '--width', '1280', '--height', '900', 'about:blank'];
  const env = { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' };

  const browserProcess = startProcess(program, args, profile, env);
  let connection = null;
  try {
    const [, endpoint] = await browserProcess.waitForOutput(/WebDriver BiDi listening on (ws:\/\/\S+)/, 60000,
      'firefox starting');
    connection = await connect(`${endpoint}/session`, 'firefox',
      (m) => m.type === 'error' && `${m.error}: ${m.message}`);
    await connection.send('session.new', { capabilities: {} });
    await connection.send('session.subscribe', { events: ['log.entryAdded'] });
  } catch (e) {
    if (connection) connection.close();
    await browserProcess.end();
    throw e;
  }

  async function newPage() {
    const { context } = await connection.send('browsingContext.create', { type: 'tab' });
    const exceptions = [];
    connection.on((message) => {
      if (message.method !== 'log.entryAdded') return;
      const entry = message.params;
      if (entry.type === 'javascript' && entry.level === 'error' && entry.source &&
          entry.source.context === context) {
        exceptions.push(entry.text);
      }
    });
    const page = {
      engine: 'firefox',
      chromium: null,
      async evaluate(expression, ms = 30000) {
        const result = await connection.send('script.evaluate', {
          expression: asJson(expression), target: { context }, awaitPromise: true, resultOwnership: 'none',
        }, {}, ms + 5000);
        if (result.type === 'exception') throw new Error(result.exceptionDetails.text);
        return bidiValue(result.result);
      },
      async goto(url) {
        exceptions.length = 0;
        await connection.send('browsingContext.navigate', { context, url, wait: 'complete' }, {}, 30000);
      },
      async insertText(text) {
        await page.evaluate(insertScript(text));
      },
      async pressKey(key, modifiers) {
        await connection.send('input.performActions', { context, actions: keyActions(key, modifiers) });
        await connection.send('input.releaseActions', { context });
      },
      async setViewport(width, height) {
        await connection.send('browsingContext.setViewport', { context, viewport: { width, height } });
      },
      async canvasPicture(selector) {
        const box = await page.evaluate(boxScript(selector));
        const shot = await connection.send('browsingContext.captureScreenshot', {
          context, clip: { type: 'box', x: box.x, y: box.y, width: box.width, height: box.height },
        });
        return decodePng(Buffer.from(shot.data, 'base64'));
      },
      async screenshot() {
        const shot = await connection.send('browsingContext.captureScreenshot', { context });
        return Buffer.from(shot.data, 'base64');
      },
      async exceptions() {
        return [...exceptions];
      },
      async close() {
        await connection.send('browsingContext.close', { context });
      },
    };
    return commonPage(page);
  }

  return {
    engine: 'firefox',
    version: versionOf(program),
    newPage,
    async close() {
      if (connection) {
        try {
          await connection.send('session.end', {}, {}, 10000);
        } catch (e) {
          // ending the process below is enough
        }
        connection.close();
      }
      await browserProcess.end();
    },
  };
}

// --- WebKitGTK: classic WebDriver over HTTP ----------------------------------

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
    const deadline = Date.now() + 30000;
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
    }, 60000);
    session = `session/${created.sessionId}/`;
    await webDriverCommand(base, 'POST', `${session}timeouts`, { script: 600000, pageLoad: 60000 });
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
        await command('POST', 'url', { url }, 60000);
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
      // The window is sized so that its viewport has the size asked for.
      async setViewport(width, height) {
        await use();
        for (let i = 0; i < 3; i++) {
          const inner = await page.evaluate('({ width: window.innerWidth, height: window.innerHeight })');
          if (inner.width === width && inner.height === height) return;
          const rect = await command('GET', 'window/rect');
          await command('POST', 'window/rect',
            { width: rect.width + width - inner.width, height: rect.height + height - inner.height });
        }
        const inner = await page.evaluate('({ width: window.innerWidth, height: window.innerHeight })');
        if (inner.width !== width || inner.height !== height) {
          throw new Error(`the viewport is ${inner.width}x${inner.height}, not ${width}x${height}`);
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
    return commonPage(page);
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

// Starts the engine (one of engines). With webgl false it has no WebGL.
function launchBrowser(engine, { webgl = true } = {}) {
  const launch = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit }[engine];
  if (!launch) throw new Error(`no engine ${engine}; the engines are ${engines.join(', ')}`);
  return launch({ webgl });
}

module.exports = { engines, launchBrowser, serveFolder, withDeadline, cut };
