'use strict';
/* global pageCanvas, pageContext, pageStatus */
/* exported pagePicture */
// The picture's name, for a screen reader and for the saved file, and saving
// it. The file's name tells two views of one shaft apart by the keys since
// the view was last fitted.
var pagePicture = (function() {
  var canvas = pageCanvas.canvas;
  var values = [];
  // The window keys since the view was last fitted, as runs of one key: its
  // letter and count. A turning key's run counts modulo a full turn, and a
  // run of whole turns, which changes nothing, is no run: a C after it joins
  // the C before.
  var viewSteps = [];
  var saveAfterDrawing = false;

  function stepTaken(letter) {
    var last = viewSteps[viewSteps.length - 1];
    if (!last || last.letter !== letter) viewSteps.push(last = { letter: letter, count: 0 });
    last.count++;
    var fullTurn = pageStatus.stepsInAFullTurn(letter);
    if (fullTurn) last.count %= fullTurn;
    if (!last.count) viewSteps.pop();
  }

  function nameThePicture(shaftValues) {
    values = shaftValues.split('\t');
    canvas.setAttribute('aria-label', 'Model gredi s trapeznim navojem: velikost navoja ' + values[0] +
      ', dolžina ostalega dela ' + values[1] + ', korak ' + values[2] + ', število ovojev ' + values[3]);
  }
  // The saved picture's name: the values as typed, then the keys since the
  // view was fitted, a run of one key as its letter and count (C2PV). A
  // value's text is a number's; any other character would be one that no
  // file name wants.
  function pictureName() {
    var steps = viewSteps.map(function(run) { return run.letter + (run.count > 1 ? run.count : ''); }).join('');
    var parts = values.map(function(value) { return value.replace(/[^0-9A-Za-z.+-]/g, '_'); });
    if (steps) parts.push(steps);
    return 'navojna-gred_' + parts.join('_') + '.png';
  }
  function savePicture() {
    var link = document.createElement('a');
    link.href = canvas.toDataURL('image/png');
    link.download = pictureName();
    document.body.appendChild(link);
    link.click();
    link.remove();
  }
  // The drawing buffer is not kept after a picture is shown: it is read
  // right after the next picture is drawn, in the same task.
  function frameDrawn() {
    if (saveAfterDrawing) {
      saveAfterDrawing = false;
      savePicture();
    }
  }
  function listen() {
    document.getElementById('shrani').addEventListener('click', function() {
      if (pageContext.lost()) {
        pageStatus.sayNow('Slike zdaj ni mogoče shraniti: brskalnik je vzel WebGL. Shranite jo, ko se slika vrne.');
        return;
      }
      saveAfterDrawing = true;
      Module.redraw();
    });
  }

  return {
    name: nameThePicture,
    stepTaken: stepTaken,
    viewFitted: function() { viewSteps = []; },
    frameDrawn: frameDrawn,
    cancelSave: function() { saveAfterDrawing = false; },
    listen: listen,
  };
})();
