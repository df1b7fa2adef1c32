'use strict';
// A desktop with a screen reader, for hearing the page as its user does: a
// private X server (Xvfb), the AT-SPI bus, openbox and Orca, with a browser
// (Firefox ESR or Chromium, not headless, its accessibility on) opened on a
// page. Keys are real X keys (xdotool), so that Orca hears them as it hears a
// keyboard; what Orca says is recorded by screen_reader/orca-customizations.py
// (no speech server, no sound device).
//
//   const desktop = await startDesktop();          // Xvfb, AT-SPI, openbox
//   const reader = await desktop.startOrca();      // its transcript
//   const browser = await desktop.openBrowser('firefox', url, { webgl });
//   const heard = await reader.during(() => desktop.type('20'), { sign: /=/ });
//   heard.said    what Orca said, each utterance's text, in order
//   heard.keys    the keys it echoed
//   await browser.evaluate('1 + 1');               // over the engine's protocol
//   await browser.navigate(url);                   // as the address bar goes
//   await browser.close(); await reader.stop(); await desktop.stop();
//
// Needs a D-Bus session bus (scripts/test-web.sh runs the test inside
// dbus-run-session). Orca refuses a second instance of the same user, so one
// reader runs at a time. Every wait has a deadline and ends on a sign; Orca's
// own log of why it said or dropped a thing goes to its debug file, kept
// beside the transcript for a failure.

const { spawn, execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { connect, findProgram, startMs, startProcess, versionOf } = require('./driver/common.js');
const { writeFirefoxProfile } = require('./driver/firefox.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs a program to its end within ms; its stdout.
function run(program, args, env, ms = 20000) {
  return new Promise((resolve, reject) => {
    execFile(program, args, { env, timeout: ms }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${program} ${args.join(' ')}: ${error.message}\n${stderr}`));
      else resolve(stdout);
    });
  });
}

// Polls check (async, a value or null) every 50 ms until it gives a value;
// an error naming what after ms.
async function poll(check, ms, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`no ${what} within ${ms / 1000} s`);
    await sleep(50); // the next look; the deadline above bounds the wait
  }
}

// Xvfb on a display it picks itself (-displayfd): the number it writes is the
// sign that it accepts clients.
async function startXvfb(dir) {
  const fifo = path.join(dir, 'display');
  fs.writeFileSync(fifo, '');
  const out = fs.openSync(fifo, 'w');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', out] });
  fs.closeSync(out);
  const number = await poll(() => {
    const text = fs.readFileSync(fifo, 'utf8');
    return /^\d+\n/.test(text) ? text.trim() : null;
  }, 30000, 'display from Xvfb');
  return { process: xvfb, display: `:${number}` };
}

async function startDesktop() {
  if (!process.env.DBUS_SESSION_BUS_ADDRESS) {
    throw new Error('no D-Bus session bus: run the test inside dbus-run-session (scripts/test-web.sh does)');
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-orca-'));
  const home = path.join(dir, 'home');
  const runtime = path.join(dir, 'run');
  fs.mkdirSync(home);
  fs.mkdirSync(runtime, { mode: 0o700 });
  const xvfb = await startXvfb(dir);
  const env = {
    ...process.env,
    DISPLAY: xvfb.display,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_RUNTIME_DIR: runtime,
    // The toolkits' bridge to AT-SPI, asked for as a desktop with a screen
    // reader asks for it.
    GTK_MODULES: 'gail:atk-bridge',
    NO_AT_BRIDGE: '0',
    GNOME_ACCESSIBILITY: '1',
    ACCESSIBILITY_ENABLED: '1',
    LANG: 'C.UTF-8',
  };
  delete env.LC_ALL;
  const started = [];
  const keep = (p) => {
    started.push(p);
    return p;
  };
  let stopped = false;
  async function stop() {
    if (stopped) return;
    stopped = true;
    for (const p of started.reverse()) await p.end();
    xvfb.process.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
  try {
    await run('gsettings', ['set', 'org.gnome.desktop.interface', 'toolkit-accessibility', 'true'], env);
    const bus = keep(startProcess('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately'], null, env));
    // The accessibility bus's address on the session bus is the sign that it runs.
    await poll(async () => {
      try {
        return (await run('dbus-send', ['--session', '--print-reply', '--dest=org.a11y.Bus', '/org/a11y/bus',
          'org.a11y.Bus.GetAddress'], env, 5000)).includes('unix:');
      } catch (e) {
        return false;
      }
    }, 20000, 'AT-SPI bus');
    const openbox = keep(startProcess('openbox', [], null, env));
    // openbox owns the screen's window manager selection once it runs.
    await poll(async () => {
      const root = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], env).catch(() => '');
      return /window id/.test(root);
    }, 20000, 'window manager');
    void bus;
    void openbox;
  } catch (e) {
    await stop();
    throw e;
  }

  // The keys as a keyboard presses them, with a little time between them.
  const xdotool = (...args) => run('xdotool', args, env);
  const desktop = {
    env,
    dir,
    type: (text) => xdotool('type', '--delay', '60', text),
    key: (...keys) => xdotool('key', '--delay', '60', ...keys),
    startOrca: () => startOrca(desktop),
    openBrowser: (engine, url, options) => openBrowser(desktop, engine, url, options),
    stop,
  };
  return desktop;
}

// --- Orca and what it says -------------------------------------------------

// How long an Orca waits for another test run's to end.
const orcaTurnMs = 300000;

async function startOrca(desktop) {
  const settingsDir = fs.mkdtempSync(path.join(desktop.dir, 'orca-'));
  fs.copyFileSync(path.join(__dirname, 'screen_reader', 'orca-customizations.py'),
    path.join(settingsDir, 'orca-customizations.py'));
  const transcript = path.join(settingsDir, 'transcript.jsonl');
  const debugFile = path.join(settingsDir, 'debug.txt');
  fs.writeFileSync(transcript, '');
  // Orca will not start while another Orca of the same user runs, and with
  // --replace it would stop that one, which may be the user's own screen
  // reader. So it is started without it, and test runs side by side take
  // turns: each Orca holds a lock of the user's from before it starts until
  // it ends (the lock's descriptor is Orca's own, by exec). The system's
  // Python, whose pyatspi Orca needs (a python3 earlier on PATH may lack it).
  const lock = path.join(os.tmpdir(), `navojna-gred-orca-${process.getuid()}.lock`);
  const orca = startProcess('/bin/bash', ['-c',
    `exec 9>"$0" && flock -w ${orcaTurnMs / 1000} 9 || { echo "another test run's Orca held $0 too long" >&2; exit 75; }
     echo 'the turn for Orca' >&2
     exec "$@"`,
    lock, '/usr/bin/python3', '/usr/bin/orca', '-u', settingsDir, '--debug-file', debugFile], null,
  { ...desktop.env, NAVOJNA_ORCA_TRANSCRIPT: transcript });
  try {
    await orca.waitForOutput(/the turn for Orca/, orcaTurnMs + 10000, 'the turn for Orca');
  } catch (e) {
    await orca.end();
    throw e;
  }

  function entries() {
    return fs.readFileSync(transcript, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
  }
  // Waits until Orca has said nothing for quietMs, at most ms; the entries then.
  async function quiet(quietMs, ms, what) {
    const deadline = Date.now() + ms;
    let count = -1;
    let since = Date.now();
    for (;;) {
      const now = entries();
      if (now.length !== count) {
        count = now.length;
        since = Date.now();
      } else if (Date.now() - since >= quietMs) {
        return now;
      }
      if (Date.now() > deadline) throw new Error(`Orca was not quiet for ${quietMs / 1000} s within ${ms / 1000} s (${what})`);
      await sleep(50); // the next look; the deadline above bounds the wait
    }
  }
  const reader = {
    transcript,
    debugFile,
    entries,
    // Runs action and waits for its sign: an utterance that matches sign (if
    // given), then Orca quiet for quietMs; at most ms in all. What Orca said
    // meanwhile, as said (speak), its key echo (key) and all entries.
    async during(action, { sign = null, quietMs = 1500, ms = 20000, what = 'a step' } = {}) {
      const from = entries().length;
      const started = Date.now();
      await action();
      let signError = null;
      if (sign) {
        try {
          await poll(() => entries().slice(from).some((e) => e.kind === 'speak' && sign.test(e.text.replace(/\s+/g, ' '))), ms,
            `${sign} spoken (${what})`);
        } catch (e) {
          signError = e;
        }
      }
      const all = (await quiet(quietMs, Math.max(1000, ms - (Date.now() - started)) + quietMs, what)).slice(from);
      return {
        all,
        said: all.filter((e) => e.kind === 'speak' || e.kind === 'char').map((e) => e.text),
        keys: all.filter((e) => e.kind === 'key').map((e) => e.text),
        signMissing: signError && signError.message,
      };
    },
    // The last of Orca's modes it has named ("Focus mode" or "Browse mode").
    mode() {
      const named = entries().filter((e) => e.kind === 'speak' && /^(Focus|Browse) mode$/.test(e.text));
      return named.length ? named[named.length - 1].text : null;
    },
    stop: () => orca.end(),
  };
  // Its first words are the sign that it listens.
  try {
    await poll(() => entries().some((e) => e.kind === 'speak' && /Screen reader on/.test(e.text)), 30000,
      `"Screen reader on" from Orca:\n${orca.output.text}`);
  } catch (e) {
    await orca.end();
    throw e;
  }
  return reader;
}

// --- The browsers ----------------------------------------------------------

// The engine, not headless, with its accessibility on, opened on url; its
// protocol (DevTools for Chromium, WebDriver BiDi for Firefox) only to run a
// script in the page (evaluate). With webgl false it has no WebGL.
async function openBrowser(desktop, engine, url, { webgl = true } = {}) {
  const profile = fs.mkdtempSync(path.join(desktop.dir, `${engine}-`));
  const common = { env: { ...desktop.env, MOZ_CRASHREPORTER_DISABLE: '1' }, profile };
  return engine === 'chromium' ? openChromium(url, webgl, common) : openFirefox(url, webgl, common);
}

async function openChromium(url, webgl, { env, profile }) {
  const program = findProgram('NAVOJNA_CHROMIUM', ['chromium', 'chromium-browser'], 'Debian package chromium');
  fs.mkdirSync(path.join(profile, 'Default'));
  // No translate prompt for a page in Slovenian: Orca would read it.
  fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify({ translate: { enabled: false } }));
  const args = [
    '--force-renderer-accessibility',
    '--test-type', // no bar about the flags below, which Orca would read
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', // WebGL on Xvfb
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions', '--disable-breakpad',
    '--disable-crash-reporter', '--password-store=basic', '--force-device-scale-factor=1',
    '--window-position=0,0', '--window-size=1500,1150', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
  ];
  if (!webgl) args.push('--disable-webgl', '--disable-3d-apis');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(url);
  const browser = startProcess(program, args, profile, env);
  let connection = null;
  try {
    const [, endpoint] = await browser.waitForOutput(/DevTools listening on (ws:\/\/\S+)/, startMs, 'chromium starting');
    connection = await connect(endpoint, 'chromium', (m) => m.error && m.error.message);
    const { targetInfos } = await connection.send('Target.getTargets');
    const target = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await connection.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    return {
      engine: 'chromium',
      version: versionOf(program),
      async evaluate(expression) {
        const result = await connection.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true },
          { sessionId });
        if (result.exceptionDetails) throw new Error(result.exceptionDetails.text);
        return result.result.value;
      },
      // As the address bar goes (a page's own location.assign may not take
      // an address of a mebibyte).
      async navigate(address) {
        await connection.send('Page.navigate', { url: address }, { sessionId });
      },
      async close() {
        connection.close();
        await browser.end();
      },
    };
  } catch (e) {
    if (connection) connection.close();
    await browser.end();
    throw e;
  }
}

async function openFirefox(url, webgl, { env, profile }) {
  const program = findProgram('NAVOJNA_FIREFOX', ['firefox-esr', 'firefox'], 'Debian package firefox-esr');
  // The tests' profile, with the screen reader's access and no page of
  // Firefox's own that Orca would read.
  writeFirefoxProfile(profile, webgl, {
    'accessibility.force_disabled': 0,
    'startup.homepage_welcome_url': '',
    'startup.homepage_welcome_url.additional': '',
    'browser.newtabpage.enabled': false,
    'browser.startup.page': 0,
    'datareporting.policy.firstRunURL': '',
    'browser.translations.enable': false,
  });
  const args = ['--no-remote', '--profile', profile, '--remote-debugging-port', '0', '--width', '1500', '--height', '1150',
    url];
  const browser = startProcess(program, args, profile, env);
  let connection = null;
  try {
    const [, endpoint] = await browser.waitForOutput(/WebDriver BiDi listening on (ws:\/\/\S+)/, startMs,
      'firefox starting');
    connection = await connect(`${endpoint}/session`, 'firefox', (m) => m.type === 'error' && `${m.error}: ${m.message}`);
    await connection.send('session.new', { capabilities: {} });
    const { contexts } = await connection.send('browsingContext.getTree', {});
    const context = contexts[0].context;
    return {
      engine: 'firefox',
      version: versionOf(program),
      async evaluate(expression) {
        const result = await connection.send('script.evaluate', {
          expression: `JSON.stringify((${expression}))`, target: { context }, awaitPromise: true, resultOwnership: 'none',
        });
        if (result.type === 'exception') throw new Error(result.exceptionDetails.text);
        return JSON.parse(result.result.value);
      },
      async navigate(address) {
        await connection.send('browsingContext.navigate', { context, url: address, wait: 'none' });
      },
      async close() {
        try {
          await connection.send('session.end', {}, {}, 10000);
        } catch (e) {
          // ending the process below is enough
        }
        connection.close();
        await browser.end();
      },
    };
  } catch (e) {
    if (connection) connection.close();
    await browser.end();
    throw e;
  }
}

module.exports = { poll, startDesktop };
