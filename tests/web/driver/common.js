'use strict';
// What the three engines' drivers share: deadlines, finding and ending a
// browser's process, the scripts that every engine runs in the page the same
// way (a value as JSON, a wait, an element's box, text put in as an input
// method puts it), WebDriver's key actions, and a WebSocket of JSON commands.

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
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
           scrollX: window.scrollX, scrollY: window.scrollY, ratio: window.devicePixelRatio,
           viewWidth: document.documentElement.clientWidth, viewHeight: document.documentElement.clientHeight };
})()`;

// The page's viewport as it reports it itself (and its window's outer size),
// read in the second frame drawn after the call: layout and pictures have it
// so by then.
const drawnViewportScript = `new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() =>
  resolve({ width: window.innerWidth, height: window.innerHeight,
            outerWidth: window.outerWidth, outerHeight: window.outerHeight }))))`;

// How long a browser may take to start and to answer (its first start on a
// new machine builds its caches), and a page to load (the page's program is
// compiled then), on a loaded machine of two cores.
const startMs = 60000;
const loadMs = 60000;

// How long a new viewport may take to reach the page: a window's resize goes
// through the X server and the browser's processes, slow on a loaded machine.
const viewportWaitMs = 60000;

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

// The methods every page has, built on the engine's evaluate; setViewport
// returns once the page itself reports the size asked for, in a frame drawn
// after it took it.
function commonPage(page) {
  const setEngineViewport = page.setViewport;
  page.setViewport = async (width, height) => {
    await setEngineViewport(width, height);
    await page.waitFor(`window.innerWidth === ${width} && window.innerHeight === ${height}`, viewportWaitMs,
      `the page's viewport at ${width}x${height}`);
    await page.evaluate(drawnViewportScript);
  };
  page.waitFor = async (expression, ms = 30000, what = expression) => {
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
const webDriverKeys = {
  Enter: '\uE007', Escape: '\uE00C', Space: ' ', Tab: '\uE004', Shift: '\uE008', Control: '\uE009',
};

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

// WebDriver's pointer actions, at points in CSS pixels of the viewport: a
// mouse's press, moves and release (a drag; one point is a click), a wheel's
// turn, and two fingers that move apart or together about a centre (a pinch)
// in steps.
const at = (p) => ({ x: Math.round(p.x), y: Math.round(p.y), origin: 'viewport' });
function dragActions(points) {
  const [first, ...rest] = points;
  return [{
    type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', duration: 0, ...at(first) }, { type: 'pointerDown', button: 0 },
      ...rest.map((p) => ({ type: 'pointerMove', duration: 0, ...at(p) })), { type: 'pointerUp', button: 0 },
    ],
  }];
}
function wheelActions(point, deltaY) {
  return [{ type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', duration: 0, deltaX: 0, deltaY, ...at(point) }] }];
}
function pinchGaps(fromGap, toGap, steps) {
  return Array.from({ length: steps + 1 }, (_, i) => fromGap + (toGap - fromGap) * i / steps);
}
function pinchActions(centre, fromGap, toGap, steps) {
  const finger = (id, side) => ({
    type: 'pointer', id, parameters: { pointerType: 'touch' }, actions: [
      ...pinchGaps(fromGap, toGap, steps).flatMap((gap, i) => {
        const move = { type: 'pointerMove', duration: 0, ...at({ x: centre.x + side * gap / 2, y: centre.y }) };
        return i === 0 ? [move, { type: 'pointerDown', button: 0 }] : [move];
      }),
      { type: 'pointerUp', button: 0 },
    ],
  });
  return [finger('finger1', -1), finger('finger2', 1)];
}

// The gestures of an engine driven by WebDriver's actions (Firefox, WebKit),
// each one call of the page's own actions().
function webDriverGestures(page) {
  page.drag = (points) => page.actions(dragActions(points));
  page.wheel = (point, deltaY) => page.actions(wheelActions(point, deltaY));
  page.pinch = (centre, fromGap, toGap, steps = 8) => page.actions(pinchActions(centre, fromGap, toGap, steps));
  return page;
}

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

module.exports = {
  asJson, boxScript, commonPage, connect, cut, drawnViewportScript, findProgram, insertScript, keyActions, loadMs,
  pinchGaps, startMs, startProcess, versionOf, viewportWaitMs, webDriverGestures, withDeadline,
};
