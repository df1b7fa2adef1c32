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
// A page comes with its own Content-Security-Policy (its <meta>) once more,
// as Content-Security-Policy-Report-Only with a report-uri of this server:
// every engine then posts each breach of it here, those while the page is
// still being read included, where no script of a test can listen yet. They
// collect in policyReports (the csp-report objects, with document-uri,
// violated-directive, blocked-uri).
function serveFolder(root) {
  const policyReports = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (request.method === 'POST' && name === '/policy-report') {
      let body = '';
      request.on('data', (chunk) => {
        body += chunk;
      });
      request.on('end', () => {
        try {
          const report = JSON.parse(body);
          policyReports.push(report['csp-report'] || report);
        } catch (e) {
          policyReports.push({ unreadable: body });
        }
        response.writeHead(204);
        response.end();
      });
      return;
    }
    const file = path.join(root, path.basename(name));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      const headers = {
        'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      };
      const policy = path.extname(file) === '.html' &&
        /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(data.toString('utf8'));
      if (policy) headers['Content-Security-Policy-Report-Only'] = `${policy[1]}; report-uri /policy-report`;
      response.writeHead(200, headers);
      response.end(data);
    });
  });
  return withDeadline(new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      policyReports,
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
