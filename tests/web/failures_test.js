'use strict';
// The page where the browser fails it, in each browser engine: a browser
// that refuses memory, one without WebGL, one whose WebAssembly cannot start;
// and the driver's own failures, an engine that is missing or ends at once.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');
const { test } = require('node:test');

const { launchBrowser, withDeadline } = require('./browser.js');
const { engineChecks, engineName, openProgram, pageWithScriptFirst, serverUrl, testedEngines, variantUrl } =
  require('./every_engine.js');
const { pageName, states, waitForState } = require('./page_kit.js');

const { check, inEveryEngine } = engineChecks();

check('a browser that refuses more memory gets a message in the console, not a blank page', async (t) => {
  const name = pageWithScriptFirst(`WebAssembly.Memory.prototype.grow = function() {
    throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
  };`);
  const page = await openProgram(t, '?odgovori=20+50+5+10000', variantUrl() + name);
  await page.waitFor(`/pomnilnika/.test(document.getElementById('izpis').textContent)`, 120000,
    'a message about memory');
  const text = await page.evaluate(`document.getElementById('izpis').textContent`);
  assert.match(text, /ni dovolj pomnilnika|dovolj pomnilnika za ta model/);
});

// What the page shows instead of the canvas, once it has given up.
async function givenUp(page, what) {
  await waitForState(page, states.failed, what);
  return page.evaluate(`({
    console: document.getElementById('izpis').textContent,
    canvas: document.getElementById('okno').offsetWidth,
    inputOff: document.getElementById('vnos').disabled,
  })`);
}

check('a browser without WebGL gets a message instead of a blank canvas', async (t) => {
  const plain = await launchBrowser(engineName(), { webgl: false });
  t.after(() => plain.close());
  const page = await plain.newPage();
  await page.goto(`${serverUrl()}${pageName}?odgovori=20+50+5+5`);
  const seen = await givenUp(page, 'the message');
  assert.equal(await page.evaluate(
    `!document.getElementById('brez-webgl').hidden && document.getElementById('brez-webgl').offsetHeight > 0`), true);
  assert.equal(seen.canvas, 0);
  assert.match(seen.console, /ne podpira WebGL/);
  await page.close();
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
