'use strict';
// The page zoomed, read aloud and linked, in each browser engine: at 320 CSS
// pixels wide (1280 at 400 %) nothing scrolls sideways, every control's words
// stay inside it and every target is big enough and apart from the others;
// the input line is named by a visible instruction; the status regions are
// in the accessibility tree, empty, before their first words; the link to
// share has a short name; a link with an answer longer than the program
// reads is refused at once, the page waiting at its first prompt, and one
// that the program reads is not; at 400 % zoom on any screen the whole
// picture is in view and the wheel beside it scrolls the page; the words of
// controls break between words only; axe-core's every rule finds nothing.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { launchBrowser } = require('./browser.js');
const { engineChecks, engineName, greeting, noExceptions, openProgram, prompts, serverUrl, typeLine } =
  require('./every_engine.js');
const {
  axeViolations, consoleText, pageName, settings, stateIs, states, waitForPicture, waitForState,
} = require('./page_kit.js');

const { check, inEveryEngine } = engineChecks();

// What does not fit a viewport width pixels wide: the page's own width, an
// element that leaves the viewport at a side, a control whose words spill
// out of it, a target less than 24 CSS pixels either way or one over another
// (WCAG 1.4.10, 1.4.4 and 2.5.8); one line each.
const layoutProblems = (width) => `(() => {
  const found = [];
  const name = (e) => e.id || (e.dataset.tipka ? 'tipka-' + e.dataset.tipka : e.tagName);
  if (document.documentElement.scrollWidth > ${width}) {
    found.push('the page is ' + document.documentElement.scrollWidth + ' pixels wide');
  }
  const shown = (e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0; };
  for (const e of document.body.querySelectorAll('*')) {
    if (!shown(e)) continue;
    const r = e.getBoundingClientRect();
    if (r.left < -0.5 || r.right > ${width} + 0.5) found.push(name(e) + ' from ' + r.left + ' to ' + r.right);
  }
  const targets = Array.from(document.querySelectorAll('button, input, a[href]')).filter(shown);
  for (const e of targets) {
    const r = e.getBoundingClientRect();
    if (e.tagName === 'BUTTON' && (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1)) {
      found.push(name(e) + ': its words need ' + e.scrollWidth + ' x ' + e.scrollHeight + ', it has ' +
                 e.clientWidth + ' x ' + e.clientHeight);
    }
    if (e.tagName !== 'A' && (r.width < 24 || r.height < 24)) {
      found.push(name(e) + ' is ' + r.width.toFixed(1) + ' x ' + r.height.toFixed(1));
    }
  }
  for (let i = 0; i < targets.length; i++) {
    for (let j = i + 1; j < targets.length; j++) {
      const a = targets[i].getBoundingClientRect();
      const b = targets[j].getBoundingClientRect();
      if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5) {
        found.push(name(targets[i]) + ' and ' + name(targets[j]) + ' overlap');
      }
    }
  }
  return found;
})()`;

// The viewport at width CSS pixels, or as narrow as the engine's window gets
// (WebKitGTK's MiniBrowser: 447); the width it has.
async function narrowView(t, page, width, height) {
  try {
    await page.setViewport(width, height);
    return width;
  } catch (error) {
    const narrowest = /the viewport is (\d+)x/.exec(error.message);
    if (engineName() !== 'webkit' || !narrowest) throw error;
    t.diagnostic(`webkit: its window is no narrower than ${narrowest[1]} CSS pixels, tried there`);
    await page.setViewport(Number(narrowest[1]), height);
    return Number(narrowest[1]);
  }
}

check('at 320 CSS pixels wide nothing scrolls sideways, and every control keeps its words and a target of its own', async (t) => {
  for (const [asked, height] of [[320, 225], [320, 900], [1280, 900]]) {
    await t.test(`${asked} x ${height}`, async (tt) => {
      const page = await openProgram(tt);
      const width = await narrowView(tt, page, asked, height);
      await waitForState(page, states.waiting, 'the first read');
      assert.deepEqual(await page.evaluate(layoutProblems(width)), [], 'at the first prompt');
      for (const line of ['20', '50', '5', '5']) await typeLine(page, line);
      await waitForPicture(page);
      // The refit after the view's size settles, then the layout.
      await page.waitFor(`document.getElementById('platno').getBoundingClientRect().right <= ${width}`, 30000,
        'the canvas within the view');
      assert.deepEqual(await page.evaluate(layoutProblems(width)), [], 'with the window');
      await noExceptions(page);
    });
  }
});

// At 400 % zoom the view is the screen's size over four: 1280 x 1024 gives
// 320 x 256 CSS pixels, 1366 x 768 gives 341 x 192, 1920 x 1080 gives 480 x
// 270. The whole picture is in view there, and the page's scroll is left to
// the wheel beside the canvas (over it the wheel scales the shaft).
check('at 400 % zoom on any screen the whole picture is in view, and the wheel beside it scrolls the page', async (t) => {
  for (const [asked, height] of [[320, 256], [341, 192], [256, 192], [360, 225], [480, 270], [640, 360]]) {
    await t.test(`${asked} x ${height}`, async (tt) => {
      const page = await openProgram(tt);
      await narrowView(tt, page, asked, height);
      await waitForState(page, states.waiting, 'the first read');
      for (const line of ['20', '50', '5', '5']) await typeLine(page, line);
      await waitForPicture(page);
      const fits = `(() => {
        const r = document.getElementById('platno').getBoundingClientRect();
        return r.width <= document.documentElement.clientWidth && r.height <= document.documentElement.clientHeight;
      })()`;
      try {
        await page.waitFor(fits, 30000, 'the canvas within the view');
      } catch (error) {
        const seen = await page.evaluate(`(() => {
          const r = document.getElementById('platno').getBoundingClientRect();
          return r.width + ' x ' + r.height + ' in ' + document.documentElement.clientWidth + ' x ' +
            document.documentElement.clientHeight;
        })()`);
        assert.fail(`the canvas is ${seen}`);
      }
      // The canvas in view, then the wheel where it is not: beside it if there
      // is room, else below or above it.
      const spot = await page.evaluate(`(async () => {
        document.getElementById('platno').scrollIntoView({ block: 'center', inline: 'nearest' });
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const r = document.getElementById('platno').getBoundingClientRect();
        const view = { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight };
        const free = [
          { x: (r.right + view.width) / 2, y: (r.top + r.bottom) / 2, room: view.width - r.right },
          { x: r.left + r.width / 2, y: (r.bottom + view.height) / 2, room: view.height - r.bottom },
          { x: r.left + r.width / 2, y: r.top / 2, room: r.top },
        ].filter((p) => p.room >= 8);
        return free.length ? { x: Math.round(free[0].x), y: Math.round(free[0].y), scrollY: window.scrollY } : null;
      })()`);
      assert.ok(spot, 'no room beside the canvas');
      await page.evaluate(`(() => {
        window.firstWheel = null; // the wheel event there, as the page left it to the browser
        window.addEventListener('wheel', (event) => {
          if (!window.firstWheel) window.firstWheel = { on: event.target.id || event.target.tagName, kept: !event.defaultPrevented };
        });
        return true;
      })()`);
      await page.wheel(spot, spot.y < height / 2 ? -100 : 100);
      await page.waitFor('window.firstWheel', 30000, 'the wheel event');
      const wheel = await page.evaluate('window.firstWheel');
      assert.notEqual(wheel.on, 'platno', 'the wheel beside the canvas went to the canvas');
      assert.equal(wheel.kept, true, 'the page cancelled the wheel beside the canvas');
      if (engineName() === 'webkit') {
        // WebKitWebDriver follows its wheel with one back at the view's corner:
        // the page comes back to where it was.
        tt.diagnostic('webkit: the wheel left to the browser; the driver\'s own turn back undoes its scroll');
      } else {
        await page.waitFor(`window.scrollY !== ${spot.scrollY}`, 30000, 'the page scrolled by the wheel');
      }
      await noExceptions(page);
    });
  }
});

// Every word of every control's text on one line: a control may wrap its
// words, never break one ("pomanjšav" / "a").
const brokenWords = `(() => {
  const found = [];
  const controls = document.querySelectorAll('button, label, a[href]');
  for (const control of controls) {
    if (!control.getClientRects().length) continue;
    const walker = document.createTreeWalker(control, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (const word of node.textContent.matchAll(/\\S+/g)) {
        const range = document.createRange();
        range.setStart(node, word.index);
        range.setEnd(node, word.index + word[0].length);
        const lines = new Set(Array.from(range.getClientRects()).filter((r) => r.width > 0)
          .map((r) => Math.round(r.top)));
        if (lines.size > 1) found.push((control.id || control.dataset.tipka || control.tagName) + ': ' + word[0]);
      }
    }
  }
  return Array.from(new Set(found));
})()`;

check('words in controls break between words, never inside one, on a phone either way and zoomed', async (t) => {
  for (const [asked, height] of [[568, 320], [480, 320], [640, 360], [844, 390], [320, 256], [390, 844], [1280, 900]]) {
    await t.test(`${asked} x ${height}`, async (tt) => {
      const page = await openProgram(tt, '?odgovori=20+50+5+5');
      const width = await narrowView(tt, page, asked, height);
      await waitForPicture(page);
      await page.waitFor(`document.getElementById('platno').getBoundingClientRect().right <= ${width}`, 30000,
        'the canvas within the view');
      await page.waitFor('pageSize.settled()', 30000, 'the size fitted to the view');
      await page.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
      assert.deepEqual(await page.evaluate(brokenWords), [], 'a word broken');
      assert.deepEqual(await page.evaluate(layoutProblems(width)), [], 'the layout');
    });
  }
});

check('the input line is named by a visible instruction of its own, whole in every layout', async (t) => {
  for (const asked of [320, 1280]) {
    const page = await openProgram(t);
    const width = await narrowView(t, page, asked, 900);
    await waitForState(page, states.waiting, 'the first read');
    const seen = await page.evaluate(`(() => {
      const input = document.getElementById('vnos');
      const label = input.labels && input.labels[0];
      return { label: label ? label.textContent : null, shown: !!label && label.offsetHeight > 0,
               whole: !!label && label.scrollWidth <= label.clientWidth, placeholder: input.placeholder,
               named: input.getAttribute('aria-label') };
    })()`);
    assert.deepEqual(seen, { label: 'Odgovor in Enter; Ctrl-D v prazni vrstici konča vnos', shown: true, whole: true,
      placeholder: '', named: null }, `at ${width} pixels`);
  }
});

// Chromium's own accessibility tree; elsewhere what puts an element in one:
// it is rendered.
async function inTheTree(page, selector) {
  if (page.chromium) {
    const { root } = await page.chromium.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await page.chromium.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { nodes } = await page.chromium.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
    return { ignored: nodes[0].ignored, role: nodes[0].role && nodes[0].role.value };
  }
  return page.evaluate(`(() => {
    const e = document.querySelector(${JSON.stringify(selector)});
    const style = getComputedStyle(e);
    return { ignored: style.display === 'none' || style.visibility === 'hidden' || !e.getClientRects().length,
             role: e.getAttribute('role') };
  })()`);
}

check('the status regions are in the accessibility tree before their first words; the shared link has a short name', async (t) => {
  const page = await openProgram(t, '?odgovori=20+50+5+5');
  await waitForPicture(page);
  for (const selector of ['#sprememba', '#kontekst']) {
    assert.equal(await page.evaluate(`document.querySelector('${selector}').textContent`), '', selector);
    assert.deepEqual(await inTheTree(page, selector), { ignored: false, role: 'status' }, selector);
  }
  const link = await page.evaluate(`(() => {
    const a = document.getElementById('povezava');
    return { words: a.textContent, href: a.href, same: a.href === location.href };
  })()`);
  assert.equal(link.words, 'Povezava do te gredi');
  assert.match(link.href, /\?odgovori=20\+50\+5\+5$/);
  assert.equal(link.same, true);
});

// A copy of the page on disk for the test, as such links were tried: a
// server would refuse an address that long before the page saw it.
function pageOnDisk(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-link-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, pageName);
  fs.copyFileSync(path.join(settings.webDir, pageName), file);
  return file;
}

check('a link with an answer longer than the program reads is refused at once, and the page waits at its first prompt', async (t) => {
  const mebibyte = 1 << 20;
  const cases = [
    { name: 'two million digits', query: `?odgovori=${'1'.repeat(2000000)}`, refused: true },
    { name: 'a mebibyte and a digit after two answers', query: `?odgovori=20%0A50%0A${'5'.repeat(mebibyte + 1)}`,
      refused: true },
    // Exactly as much as the program reads: 5, read, after a mebibyte less
    // one of zeros.
    { name: 'an answer of exactly a mebibyte', query: `?odgovori=20%0A50%0A${'0'.repeat(mebibyte - 1)}5%0A5`,
      refused: false, notes: '' },
    // The program skips the blanks before an answer, and holds a mebibyte of
    // each answer's own: these lines are read.
    { name: 'a mebibyte of blanks before an answer', query: `?odgovori=${'+'.repeat(mebibyte)}20%0A50+5+5`,
      refused: false },
    { name: 'a line of a mebibyte and more of short answers', query: `?odgovori=20+50+5+5${'+7'.repeat(mebibyte / 2)}`,
      refused: false },
    // The program reads a number where it begins and stops there: what stands
    // after the four answers is never read, and text that is no number stops
    // the dialogue at once, however long.
    { name: 'a mebibyte of other text after the four answers', query: `?odgovori=20+50+5+5+${'y'.repeat(mebibyte + 100)}`,
      refused: false, notes: '' },
    { name: 'a mebibyte of letters right after the first answer', query: `?odgovori=20${'x'.repeat(mebibyte + 100)}`,
      refused: false,
      notes: 'Odgovora za "Dolzina ostalega dela gredi" ni mogoce prebrati: "xxxxxxxxxxxxxxxxxxxx..."; ta in vse ' +
        'naslednje vrednosti ostanejo privzete.\n' },
  ];
  const file = pageOnDisk(t);
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const page = await openProgram(tt, c.query, `file://${file}`);
      if (!c.refused) {
        await waitForPicture(page, 1, 60000);
        assert.equal(await page.evaluate(`document.getElementById('povezava-napaka').hidden`), true);
        if (c.notes !== undefined) assert.equal(await consoleText(page, 'napake'), c.notes);
        return;
      }
      await waitForState(page, states.waiting, 'the first read', 10000);
      await page.waitFor(`!document.getElementById('povezava-napaka').hidden`, 10000, 'the refusal');
      const seen = await page.evaluate(`(() => {
        const problem = document.getElementById('povezava-napaka');
        return { role: problem.getAttribute('role'), shown: problem.offsetHeight > 0, words: problem.textContent,
                 focus: document.activeElement.id, input: !document.getElementById('vnos').disabled };
      })()`);
      assert.deepEqual(seen, { role: 'alert', shown: true, focus: 'vnos', input: true,
        words: 'Povezava ni uporabljena: odgovor v njej je daljši, kot ga program prebere ' +
          '(1048576 bajtov). Odgovore vpišite sami.' });
      assert.equal(await consoleText(page, 'izhod'), greeting + prompts[0]);
      // It waits as without the link: typed answers go on from there.
      for (const line of ['20', '50', '5', '5']) await typeLine(page, line);
      await waitForPicture(page);
      await noExceptions(page);
    });
  }
});

// axe-core with every one of its rules, AAA, best practice and experimental
// included, in each state of the page: the first prompt, mid-dialogue, the
// window after a key, a lost context, a refused link, and a browser without
// WebGL at its first prompt and after its report. (page_test.js runs the WCAG
// A and AA rules at the first prompt, mid-dialogue and with the window.)
async function allAxeRules(page) {
  assert.deepEqual(await axeViolations(page), [], 'WCAG'); // puts axe-core in, too
  return page.evaluate(`axe.run(document, { runOnly: { type: 'rule', values: axe.getRules().map((r) => r.ruleId) },
    resultTypes: ['violations'] }).then((result) => result.violations
    .flatMap((v) => v.nodes.map((n) => v.id + ' (' + v.impact + '): ' + n.target.join(' ') + ': ' + n.failureSummary)))`,
  120000);
}

check('axe-core with every rule, AAA included, finds nothing in any state of the page', async (t) => {
  const page = await openProgram(t);
  await waitForState(page, states.waiting, 'the first read');
  assert.deepEqual(await allAxeRules(page), [], 'at the first prompt');
  for (const line of ['20', '50']) await typeLine(page, line);
  await waitForState(page, states.waiting, 'the third read');
  assert.deepEqual(await allAxeRules(page), [], 'mid-dialogue');
  for (const line of ['5', '5']) await typeLine(page, line);
  await waitForPicture(page);
  assert.deepEqual(await allAxeRules(page), [], 'with the window');
  await page.evaluate(`document.getElementById('platno').focus()`);
  await page.pressKey('c');
  await waitForPicture(page, 2);
  await page.waitFor(`document.getElementById('sprememba').textContent !== ''`, 30000, 'what the key changed');
  assert.deepEqual(await allAxeRules(page), [], 'after a key');
  await page.evaluate(`Module.ctx.getExtension('WEBGL_lose_context').loseContext(), true`);
  await page.waitFor(`document.getElementById('kontekst').textContent !== ''`, 30000, 'the loss said');
  assert.deepEqual(await allAxeRules(page), [], 'with the context lost');

  const refused = await openProgram(t, `?odgovori=${'1'.repeat((1 << 20) + 1)}`, `file://${pageOnDisk(t)}`);
  await refused.waitFor(`!document.getElementById('povezava-napaka').hidden`, 30000, 'the refusal');
  await waitForState(refused, states.waiting, 'the first read');
  assert.deepEqual(await allAxeRules(refused), [], 'with a refused link');

  const plain = await launchBrowser(engineName(), { webgl: false });
  t.after(() => plain.close());
  const without = await plain.newPage(); // closed with its browser
  await without.goto(`${serverUrl()}${pageName}`);
  await waitForState(without, states.waiting, 'the first read without WebGL');
  await without.waitFor(`!document.getElementById('brez-webgl').hidden`, 30000, 'the message without WebGL');
  await without.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
  assert.deepEqual(await allAxeRules(without), [], 'without WebGL, at the first prompt');
  for (const line of ['20', '50', '5', '5']) await typeLine(without, line);
  await without.waitFor(stateIs(states.noWindow), 30000, 'the end of the dialogue without WebGL');
  assert.deepEqual(await allAxeRules(without), [], 'without WebGL, after the report');
});

inEveryEngine('access');
