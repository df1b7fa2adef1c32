'use strict';
// One driver for three browser engines, and a static server for the page on
// 127.0.0.1. Each engine is driven over its own protocol, in a file of its own
// in driver/ (what they share is driver/common.js):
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
//   await page.waitFor('document.title', 30000, 'a title');
//   await page.insertText('20 50');         // into the focused element, as an
//                                           // input method puts it (no keys)
//   await page.pressKey('Enter');           // or 'c', 'Tab', 'Space', { shift, ctrl }
//   await page.setViewport(390, 844);       // the page's viewport, CSS pixels
//   await page.canvasPicture('#platno');      // { width, height, rgb } as shown
//   await page.screenshot();                // the viewport, a PNG file
//   await page.print();                     // the page printed on A4, a PDF file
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

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const { cut, withDeadline } = require('./driver/common.js');
const { launchChromium } = require('./driver/chromium.js');
const { launchFirefox } = require('./driver/firefox.js');
const { launchWebKit } = require('./driver/webkit.js');

const engines = ['chromium', 'firefox', 'webkit'];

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
// Starts the engine (one of engines). With webgl false it has no WebGL.
function launchBrowser(engine, { webgl = true } = {}) {
  const launch = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit }[engine];
  if (!launch) throw new Error(`no engine ${engine}; the engines are ${engines.join(', ')}`);
  return launch({ webgl });
}

module.exports = { engines, launchBrowser, serveFolder, withDeadline, cut };
