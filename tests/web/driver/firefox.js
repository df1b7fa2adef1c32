'use strict';
// Firefox ESR over WebDriver BiDi, which it speaks itself
// (--remote-debugging-port 0; no geckodriver). browser.js has the interface.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { decodePng } = require('../png.js');
const { asJson, boxScript, commonPage, connect, findProgram, insertScript, keyActions, loadMs, startMs, startProcess,
  versionOf, webDriverGestures } = require('./common.js');

// BiDi's remote values, as far as asJson's strings need them.
function bidiValue(remote) {
  if (remote.type === 'string') return JSON.parse(remote.value);
  throw new Error(`an unexpected ${remote.type} from the page`);
}

// The settings of a profile of the tests': no first-run pages, the page's
// long links, WebGL as asked. Extra settings go on top.
function writeFirefoxProfile(profile, webgl, extra = {}) {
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
    // Addresses up to 4 MiB, as Chromium takes them: Firefox's own bound is
    // one, and the page's refusal of a longer link is one of the checks.
    'network.standard-url.max-length': 4 * 1024 * 1024,
    'webgl.disabled': !webgl,
    // Mesa's software renderer is on Firefox's list of drivers it distrusts.
    'webgl.force-enabled': webgl,
    ...extra,
  };
  fs.writeFileSync(path.join(profile, 'user.js'),
    Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));
}

async function launchFirefox({ webgl }) {
  const program = findProgram('NAVOJNA_FIREFOX', ['firefox-esr', 'firefox'], 'Debian package firefox-esr');
  if (!process.env.DISPLAY) throw new Error('Firefox draws WebGL only with an X display: DISPLAY is not set');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-firefox-'));
  writeFirefoxProfile(profile, webgl);
  const args = ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port', '0',
    '--width', '1280', '--height', '900', 'about:blank'];
  const env = { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' };

  const browserProcess = startProcess(program, args, profile, env);
  let connection = null;
  try {
    const [, endpoint] = await browserProcess.waitForOutput(/WebDriver BiDi listening on (ws:\/\/\S+)/, startMs,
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
        await connection.send('browsingContext.navigate', { context, url, wait: 'complete' }, {}, loadMs);
      },
      async insertText(text) {
        await page.evaluate(insertScript(text));
      },
      async pressKey(key, modifiers) {
        await connection.send('input.performActions', { context, actions: keyActions(key, modifiers) });
        await connection.send('input.releaseActions', { context });
      },
      async actions(actions) {
        await connection.send('input.performActions', { context, actions });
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
      // WebDriver BiDi's print, on A4 with margins of 1 cm: a PDF.
      async print() {
        const { data } = await connection.send('browsingContext.print', {
          context, page: { width: 21, height: 29.7 }, margin: { top: 1, bottom: 1, left: 1, right: 1 },
          background: false, shrinkToFit: true,
        }, {}, 60000);
        return Buffer.from(data, 'base64');
      },
      async exceptions() {
        return [...exceptions];
      },
      async close() {
        await connection.send('browsingContext.close', { context });
      },
    };
    return commonPage(webDriverGestures(page));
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

module.exports = { launchFirefox, writeFirefoxProfile };
