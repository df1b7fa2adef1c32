'use strict';
// The page printed, in each engine whose driver prints (Chromium's
// Page.printToPDF, Firefox's WebDriver BiDi browsingContext.print; WebKitWebDriver
// has no Print Page): the PDF's own pages, text and pictures, read by
// poppler's pdfinfo, pdftotext and pdfimages. The picture is the one on the
// screen, after keys, and the console is there whole, also where it scrolls
// on the screen; both on one A4 page where they fit. The PDFs go to
// build-web-test/.
//
// Run by scripts/test-web.sh, with the settings of page_kit.js.

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { canvasPicture, compare, engineChecks, engineName, noExceptions, openProgram } = require('./every_engine.js');
const { frameCount, settings, waitForPicture } = require('./page_kit.js');
const { decodePng } = require('./png.js');

const { check, inEveryEngine } = engineChecks();

// What poppler reads in a PDF: its number of pages, its text, and its
// pictures, each with the page it stands on.
function readPdf(t, pdf) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'navojna-print-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, 'page.pdf');
  fs.writeFileSync(file, pdf);
  const run = (program, args) => execFileSync(program, args, { encoding: 'utf8', timeout: 60000 });
  const pages = Number(/^Pages:\s+(\d+)/m.exec(run('pdfinfo', [file]))[1]);
  const text = run('pdftotext', ['-enc', 'UTF-8', file, '-']);
  const listed = run('pdfimages', ['-list', file]).split('\n').slice(2).filter(Boolean)
    .map((line) => line.trim().split(/\s+/));
  run('pdfimages', ['-png', file, path.join(folder, 'picture')]);
  // pdfimages -list: page num type width height color comp bpc ...
  const pictures = listed.map((fields, i) => ({
    page: Number(fields[0]),
    kind: `${fields[3]} x ${fields[4]}, ${fields[5]}, ${fields[6]} x ${fields[7]} bits`,
    picture: fields[6] === '3' && fields[7] === '8'
      ? decodePng(fs.readFileSync(path.join(folder, `picture-${String(i).padStart(3, '0')}.png`))) : null,
  }));
  return { pages, text, pictures };
}

// The console's lines, each with its blanks made one: they stand in the
// PDF's text in this order.
const consoleLines = (page) => page.evaluate(`document.getElementById('izpis').textContent.split('\\n')
  .map((line) => line.replace(/\\s+/g, ' ').trim()).filter(Boolean)`);
function missingLines(lines, text) {
  const printed = text.split('\n').map((line) => line.replace(/\s+/g, ' ').trim()).filter(Boolean);
  const missing = [];
  let at = 0;
  for (const line of lines) {
    const found = printed.indexOf(line, at);
    if (found < 0) missing.push(line);
    else at = found + 1;
  }
  return missing;
}

// The printed picture, where it is one of colour (a canvas that prints black
// comes as one of a single bit of grey).
function inColour(printed) {
  assert.ok(printed.picture, `the printed picture is ${printed.kind}`);
  return printed.picture;
}

check('printed, the page gives the picture as on the screen and the whole console, on one page where they fit', async (t) => {
  if (engineName() === 'webkit') {
    t.skip('WebKitWebDriver has no Print Page');
    return;
  }
  const cases = [
    // Blank lines before the answers, each echoed: the console scrolls on the
    // screen, and fits on paper with the picture.
    { name: 'a console that scrolls on the screen', blankLines: 14, onePage: true },
    // More than a page holds: the console goes on over the next.
    { name: 'a console longer than a page', blankLines: 90, onePage: false },
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const page = await openProgram(tt, `?odgovori=${'%0A'.repeat(c.blankLines)}20%0A50%0A5%0A5`);
      await waitForPicture(page);
      await page.evaluate(`document.getElementById('platno').focus()`);
      for (const key of ['c', 'c', 'v']) {
        const frames = await frameCount(page);
        await page.pressKey(key);
        await waitForPicture(page, frames + 1);
      }
      assert.ok(await page.evaluate(`(() => {
        const console = document.getElementById('izpis');
        return console.scrollHeight > console.clientHeight;
      })()`), 'the console does not scroll on the screen');
      const shown = await canvasPicture(page);
      const lines = await consoleLines(page);
      const pdf = await page.print();
      fs.writeFileSync(path.join(settings.outputDir, `print-${engineName()}-${c.blankLines}.pdf`), pdf);
      const printed = readPdf(tt, pdf);
      tt.diagnostic(`${engineName()}: ${printed.pages} pages, ${printed.pictures.length} pictures`);
      if (c.onePage) assert.equal(printed.pages, 1, 'the console and the picture are not on one page');
      assert.deepEqual(missingLines(lines, printed.text), [], 'lines of the console missing on paper');
      assert.equal(printed.pictures.length, 1, 'one picture');
      if (c.onePage) assert.equal(printed.pictures[0].page, 1);
      compare(inColour(printed.pictures[0]), shown, `print-${c.blankLines}`);
      await noExceptions(page);
    });
  }
});

inEveryEngine('print');
