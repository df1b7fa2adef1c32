'use strict';
// Headless Chromium driven over the DevTools protocol, and a static server for
// the page on 127.0.0.1. Every wait has a deadline; the browser is ended by
// its own process id and its profile folder removed.
//
// The protocol's WebSocket is the `ws` package (Debian's node-ws, found through
// NODE_PATH=/usr/share/nodejs): Node 20 has a WebSocket of its own only behind
// --experimental-websocket, and Debian's Node 18 has none.

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const WebSocket = require('ws');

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
    const file = path.join(root, path.basename(name === '/' ? '/index.html' : name));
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

function findChromium() {
  const named = process.env.NAVOJNA_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium, or NAVOJNA_CHROMIUM)');
}

// A connection to the browser's DevTools endpoint. Commands go to the browser
// or, with a session id, to one page; events reach the listeners of on().
function connect(url) {
  const socket = new WebSocket(url, { perMessageDeflate: false, maxPayload: 512 * 1024 * 1024 });
  let nextId = 1;
  const waiting = new Map();
  const listeners = new Set();
  socket.on('message', (data) => {
    const message = JSON.parse(data.toString());
    if (message.id !== undefined) {
      const pending = waiting.get(message.id);
      if (!pending) return;
      waiting.delete(message.id);
      if (message.error) pending.reject(new Error(`${pending.method}: ${message.error.message}`));
      else pending.resolve(message.result);
      return;
    }
    for (const listener of listeners) listener(message);
  });
  socket.on('close', () => {
    for (const pending of waiting.values()) pending.reject(new Error('the browser went away'));
    waiting.clear();
  });
  const connection = {
    send(method, params = {}, sessionId, ms = 30000) {
      const id = nextId++;
      const answer = new Promise((resolve, reject) => {
        waiting.set(id, { resolve, reject, method });
      });
      socket.send(JSON.stringify({ id, method, params, sessionId }));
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
  }), 15000, 'connecting to the browser');
}

// Starts headless Chromium. With webgl false it is started without WebGL.
async function launchBrowser({ webgl = true } = {}) {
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

  const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let log = '';
  const endpoint = new Promise((resolve, reject) => {
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(log);
      if (found) resolve(found[1]);
    });
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`chromium ended (${code}) before it listened:\n${log}`)));
  });

  let connection = null;
  const browser = {
    pid: child.pid,
    log: () => log,
    async close() {
      if (connection) connection.close();
      if (child.exitCode === null && child.signalCode === null) {
        process.kill(child.pid, 'SIGTERM');
        try {
          await withDeadline(exited, 10000, 'chromium ending');
        } catch (e) {
          process.kill(child.pid, 'SIGKILL');
          await withDeadline(exited, 10000, 'chromium ending after SIGKILL');
        }
      }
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
  try {
    connection = await connect(await withDeadline(endpoint, 30000, 'chromium starting'));
  } catch (e) {
    await browser.close();
    throw e;
  }
  browser.connection = connection;
  browser.newPage = () => openPage(connection);
  return browser;
}

// A new tab, attached: evaluate in it, wait for it, type and press keys.
async function openPage(connection) {
  const { targetId } = await connection.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await connection.send('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params, ms) => connection.send(method, params, sessionId, ms);
  const consoleLines = [];
  const exceptions = [];
  connection.on((message) => {
    if (message.sessionId !== sessionId) return;
    if (message.method === 'Runtime.consoleAPICalled') {
      consoleLines.push(message.params.args.map((a) => a.value).join(' '));
    } else if (message.method === 'Runtime.exceptionThrown') {
      const details = message.params.exceptionDetails;
      exceptions.push((details.exception && details.exception.description) || details.text);
    }
  });
  await send('Page.enable');
  await send('Runtime.enable');

  const page = {
    consoleLines,
    exceptions,
    send,
    async evaluate(expression, ms = 30000) {
      const result = await send('Runtime.evaluate',
        { expression, returnByValue: true, awaitPromise: true }, ms + 5000);
      if (result.exceptionDetails) {
        const d = result.exceptionDetails;
        throw new Error((d.exception && d.exception.description) || d.text);
      }
      return result.result.value;
    },
    // Waits, within ms, until the page's expression is true (checked after
    // every animation frame and every change of the page); its last value.
    async waitFor(expression, ms = 20000, what = expression) {
      const script = `new Promise((resolve) => {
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
          const frame = () => { if (!check()) setTimeout(frame, 20); };
          frame();
        }
      })`;
      const result = await page.evaluate(script, ms + 5000);
      if (!result.met) throw new Error(`waited ${ms} ms for: ${what}`);
      return result.value;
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
      await send('Page.navigate', { url });
      await withDeadline(loaded, 30000, `loading ${url}`);
    },
    async addScriptBeforeLoad(source) {
      await send('Page.addScriptToEvaluateOnNewDocument', { source });
    },
    // Types text into the focused element, as a keyboard would insert it.
    async insertText(text) {
      await send('Input.insertText', { text });
    },
    // One key press (down and up): a name such as 'Enter', or one character.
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
    // The pixels of the element found by selector, as the page shows them.
    async screenshot(selector) {
      const box = await page.evaluate(`(() => {
        const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
        return { x: r.left + window.scrollX, y: r.top + window.scrollY, width: r.width, height: r.height };
      })()`);
      const shot = await send('Page.captureScreenshot', {
        format: 'png',
        clip: { ...box, scale: 1 },
        captureBeyondViewport: true,
      });
      return Buffer.from(shot.data, 'base64');
    },
    async close() {
      await connection.send('Target.closeTarget', { targetId });
    },
  };
  return page;
}

module.exports = { launchBrowser, serveFolder, withDeadline };
