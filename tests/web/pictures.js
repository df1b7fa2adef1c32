'use strict';
// Pictures of the page against the Linux program's: the tolerance every web
// check keeps, and one comparison that says how far apart two pictures are
// and, past the tolerance, writes the observed, expected and difference
// pictures for the failure.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { encodePng } = require('./png.js');

// At most 0.2 % of the pixels may differ by more than 2 levels in a channel.
const webTolerance = { share: 0.002, channel: 2 };

// Asserts that observed is within tolerance of expected. Returns how far
// apart they are: the share beyond the tolerance, the largest difference, and
// the shares beyond 2 and beyond 8 levels.
function comparePictures(observed, expected, name, outputDir, tolerance = webTolerance) {
  assert.equal(`${observed.width}x${observed.height}`, `${expected.width}x${expected.height}`, name);
  const pixels = observed.width * observed.height;
  let differing = 0;
  let beyond2 = 0;
  let beyond8 = 0;
  let largest = 0;
  const difference = Buffer.alloc(observed.rgb.length);
  for (let i = 0; i < pixels; i++) {
    let worst = 0;
    for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(observed.rgb[3 * i + c] - expected.rgb[3 * i + c]));
    largest = Math.max(largest, worst);
    beyond2 += worst > 2;
    beyond8 += worst > 8;
    if (worst > tolerance.channel) {
      differing++;
      difference.fill(255, 3 * i, 3 * i + 3);
    }
  }
  const share = differing / pixels;
  if (share > tolerance.share) {
    fs.writeFileSync(path.join(outputDir, `${name}-observed.png`), encodePng(observed));
    fs.writeFileSync(path.join(outputDir, `${name}-expected.png`), encodePng(expected));
    fs.writeFileSync(path.join(outputDir, `${name}-difference.png`),
      encodePng({ ...observed, rgb: difference }));
  }
  assert.ok(share <= tolerance.share, `${name}: ${(100 * share).toFixed(3)} % of the pixels differ by more ` +
    `than ${tolerance.channel} (at most ${100 * tolerance.share} % may; the largest difference is ${largest}); ` +
    `pictures in ${outputDir}`);
  return { share, largest, beyond2: beyond2 / pixels, beyond8: beyond8 / pixels };
}

module.exports = { comparePictures, webTolerance };
