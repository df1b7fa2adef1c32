'use strict';
// The page where the browser fails it, in each browser engine: a browser
// that refuses more memory (which the page does without), one without WebGL
// (the dialogue and its report all the same, and a message, from the first
// prompt on and in view wherever the focus goes, in place of the picture),
// one whose WebAssembly cannot start, one whose policy refuses the program's
// script;
// and the driver's own failures, an engine that is missing or ends at once.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const zlib = require('node:zlib');

const { launchBrowser, withDeadline } = require('./browser.js');
const {
  canvasPicture, engineChecks, engineName, linuxConsole, noExceptions, openProgram, pageConsole, pageWithPolicy,
  pageWithScriptFirst, serverUrl, shaftPixels, takePolicyReports, testedEngines, typeLine, variantUrl,
} = require('./every_engine.js');
const { consoleText, pageName, settings, stateIs, states, waitForPicture, waitForState } = require('./page_kit.js');

const { check, inEveryEngine } = engineChecks();

// The shim uploads a list in parts, so that the heap holds no more than a
// part of its vertices: the worst accepted answers draw in the memory the
// program starts with, also where the browser refuses it any more.
check('a browser that refuses more memory still draws the worst accepted answers', async (t) => {
  const name = pageWithScriptFirst(`window.growths = 0;
  WebAssembly.Memory.prototype.grow = function() {
    window.growths++;
    throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
  };`);
  const page = await openProgram(t, '?odgovori=20+50+5+10000', variantUrl() + name);
  await waitForPicture(page, 1, 120000);
  assert.equal(await consoleText(page, 'napake'), '', 'the program noted a want of memory');
  assert.equal(await page.evaluate('window.growths'), 0, 'the program asked for more memory');
  assert.ok(shaftPixels(await canvasPicture(page)) > 0, 'no shaft');
  await noExceptions(page);
});

// What the page shows instead of the canvas, once it has given up.
async function givenUp(page, what) {
  await waitForState(page, states.failed, what);
  return page.evaluate(`({
    console: document.getElementById('izpis').textContent,
    canvas: document.getElementById('platno').offsetWidth,
    inputOff: document.getElementById('vnos').disabled,
  })`);
}

// What the page shows once it knows that there is no window.
const noWindowScript = `(() => {
  const message = document.getElementById('brez-webgl');
  const focused = document.activeElement;
  return {
    message: !message.hidden && message.offsetHeight > 0, role: message.getAttribute('role'),
    words: message.textContent.replace(/\\s+/g, ' ').trim(),
    canvas: document.getElementById('platno').offsetWidth,
    focus: !focused || focused === document.body ? 'body' : focused.id,
    over: document.getElementById('konec-dialoga').offsetHeight > 0,
    link: document.getElementById('povezava').href,
  };
})()`;

check('without WebGL the dialogue, its report and key help run as on Linux, and a message says why there is no picture', async (t) => {
  const plain = await launchBrowser(engineName(), { webgl: false });
  t.after(() => plain.close());
  const cases = [
    { name: 'typed', lines: ['20', '50 5', '5'] },
    { name: 'typed, with a note on stderr', lines: ['24', 'abc'] },
    { name: 'from a link', lines: ['20 50 5 5'], query: '?odgovori=20+50+5+5' },
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const want = await linuxConsole(c.lines, false);
      const page = await plain.newPage();
      tt.after(() => page.close());
      await page.goto(`${serverUrl()}${pageName}${c.query || ''}`);
      if (!c.query) await pageConsole(page, c.lines, false);
      await page.waitFor(`${stateIs(states.noWindow)} || ${stateIs(states.failed)} || ${stateIs(states.window)}`,
        30000, 'the end of the dialogue');
      assert.equal(await page.evaluate('document.body.dataset.stanje'), states.noWindow);
      assert.equal(await consoleText(page, 'izhod'), want.stdout);
      assert.equal(await consoleText(page, 'napake'), want.stderr);
      const seen = await page.evaluate(noWindowScript);
      assert.equal(seen.message, true, 'the message is not shown');
      assert.equal(seen.role, 'alert');
      assert.match(seen.words, /^Slike gredi ni: ta brskalnik ne da WebGL, s katerim program riše\./);
      assert.equal(seen.canvas, 0, 'a canvas is shown');
      assert.equal(seen.focus, 'izpis', 'the focus is not on the report');
      assert.equal(seen.over, true, 'the end of the dialogue is not said');
      assert.match(seen.link, /\?odgovori=/);
      await noExceptions(page);
    });
  }
});

// Where the message is and where the focus is, in the viewport: each in view,
// and the focused element not hidden under the message.
const inViewScript = `(() => {
  const view = { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight };
  const box = (e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right }; };
  const inView = (r) => r.bottom > r.top && r.top >= -0.5 && r.bottom <= view.height + 0.5 && r.left >= -0.5 &&
    r.right <= view.width + 0.5;
  const message = document.getElementById('brez-webgl');
  const focused = document.activeElement;
  const m = box(message);
  const f = box(focused);
  const covered = Math.max(0, Math.min(m.bottom, f.bottom) - Math.max(m.top, f.top)) *
    Math.max(0, Math.min(m.right, f.right) - Math.max(m.left, f.left));
  return { focus: focused.id || focused.tagName, message: !message.hidden && inView(m), focusInView: inView(f),
           focusCovered: covered > 0.5 * (f.bottom - f.top) * (f.right - f.left) };
})()`;

// The page knows at its first prompt that there is no WebGL, and says so
// then; the message stays in view wherever the focus goes, by the keyboard
// too: the input line, the report in the console, and on along the controls
// after it.
check('without WebGL the message stands from the first prompt, in view wherever the focus goes', async (t) => {
  const plain = await launchBrowser(engineName(), { webgl: false });
  t.after(() => plain.close());
  for (const [width, height] of [[1024, 730], [1280, 900], [480, 800]]) {
    await t.test(`${width} x ${height}`, async (tt) => {
      const page = await plain.newPage();
      tt.after(() => page.close());
      await page.setViewport(width, height);
      await page.goto(`${serverUrl()}${pageName}`);
      await waitForState(page, states.waiting, 'the first read');
      await page.waitFor(`!document.getElementById('brez-webgl').hidden`, 30000, 'the message at the first prompt');
      assert.equal(await page.evaluate(`document.getElementById('brez-webgl').getAttribute('role')`), 'alert');
      const seen = [await page.evaluate(inViewScript)];
      for (const line of ['20', '50', '5', '5']) await typeLine(page, line);
      await page.waitFor(stateIs(states.noWindow), 30000, 'the end of the dialogue');
      seen.push(await page.evaluate(inViewScript));
      // On along the page by Tab, to its last control and out of the page.
      for (let i = 0; i < 4; i++) {
        await page.pressKey('Tab');
        const now = await page.evaluate(inViewScript);
        if (now.focus === 'BODY') break;
        seen.push(now);
      }
      assert.ok(seen.length > 2, 'Tab goes nowhere after the report');
      const problems = seen.filter((s) => !s.message || !s.focusInView || s.focusCovered);
      assert.deepEqual(problems, [], JSON.stringify(seen));
      assert.deepEqual(seen.slice(0, 2).map((s) => s.focus), ['vnos', 'izpis']);
      await noExceptions(page);
    });
  }
});

check('a page whose WebAssembly cannot start says so', async (t) => {
  const cases = [
    { name: 'no WebAssembly', script: 'delete window.WebAssembly;', message: /ne more zagnati: ne pozna WebAssembly/ },
    {
      name: 'WebAssembly that refuses the program',
      script: `WebAssembly.instantiate = () => Promise.reject(new WebAssembly.CompileError('planted'));`,
      message: /Programa ni bilo mogoče zagnati: brskalnik WebAssembly ni zagnal \(CompileError: planted\)/,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const page = await openProgram(tt, '?odgovori=20+50+5+5', variantUrl() + pageWithScriptFirst(c.script));
      const seen = await givenUp(page, `a message for ${c.name}`);
      assert.match(seen.console, c.message);
      assert.equal(seen.canvas, 0);
      assert.equal(seen.inputOff, true);
    });
  }
});

// The page's policy lets in its own scripts, its style, the program's script
// and its WebAssembly, and nothing else; without the program's script's hash
// the browser refuses that script, and the page says so rather than loading
// for ever. The engine reports the breach to the test server, as it would
// any other (every_engine.js fails a run with one).
check('a page whose policy refuses the program\'s script says so, and the breach is reported', async (t) => {
  const text = fs.readFileSync(path.join(settings.webDir, pageName), 'utf8');
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(text)[1];
  assert.match(policy, /^default-src 'none'; /);
  assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|\*|https?:|blob:/);
  assert.doesNotMatch(policy.replace('img-src data:', ''), /data:/);
  const packed = /<script type="application\/gzip" id="program-js">\s*([^<]*?)\s*<\/script>/.exec(text)[1];
  const programHash = `'sha256-${crypto.createHash('sha256').update(zlib.gunzipSync(Buffer.from(packed, 'base64')))
    .digest('base64')}'`;
  assert.ok(policy.includes(` ${programHash} `), `the policy lacks the program's script's hash ${programHash}`);

  const name = pageWithPolicy((p) => p.replace(` ${programHash}`, ''));
  const page = await openProgram(t, '?odgovori=20+50+5+5', variantUrl() + name);
  const seen = await givenUp(page, 'a message that the program did not start');
  assert.match(seen.console, /Programa ni bilo mogoče zagnati: brskalnik ni izvedel njegovega skripta/);
  assert.equal(seen.canvas, 0);
  const reports = [];
  await withDeadline((async () => {
    while (!reports.some((r) => /^script-src/.test(r['violated-directive'] || r['effective-directive']))) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      reports.push(...takePolicyReports(name));
    }
  })(), 20000, 'the report of the refused script');
  // (Firefox gives the refusal as an error of the page, so no check of
  // noExceptions here.)
});

// The driver's own promise: an engine that cannot be found or does not come up
// fails the run instead of passing unseen.
test('a browser that is missing or ends at once is an error, not a skip', async (t) => {
  const variables = { chromium: 'NAVOJNA_CHROMIUM', firefox: 'NAVOJNA_FIREFOX', webkit: 'NAVOJNA_WEBKIT_DRIVER' };
  for (const name of testedEngines) {
    for (const [what, program] of [['missing', '/nonexistent/navojna-browser'], ['ending at once', '/bin/false']]) {
      await t.test(`${name}, ${what}`, async () => {
        const variable = variables[name];
        const saved = process.env[variable];
        process.env[variable] = program;
        try {
          await assert.rejects(withDeadline(launchBrowser(name), 60000, `${name} failing`),
            (error) => !/no answer within/.test(error.message));
        } finally {
          if (saved === undefined) delete process.env[variable];
          else process.env[variable] = saved;
        }
      });
    }
  }
});

inEveryEngine('failures');
