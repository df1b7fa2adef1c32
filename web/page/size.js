'use strict';
/* global pageCanvas, pageContext, pageStatus */
/* exported pageSize */
// The window's size: the one the user sets in the size form, else the one
// that fits the screen, refitted when the screen changes.
var pageSize = (function() {
  var canvas = pageCanvas.canvas;
  var widthField = document.getElementById('sirina');
  var heightField = document.getElementById('visina');
  var sizeProblem = document.getElementById('velikost-napaka');
  var chosen = null; // the CSS size the user set, once set; else the page fits the canvas

  function show(size) {
    widthField.value = String(size.width);
    heightField.value = String(size.height);
  }
  // A size field's value, or why it cannot be one.
  function fieldSize(field, name) {
    var text = field.value.trim();
    var most = Number(field.max);
    if (!/^[0-9]+$/.test(text) || Number(text) < 1 || Number(text) > most) {
      return { why: name + ': vpišite celo število od 1 do ' + most + '.' };
    }
    return { value: Number(text) };
  }
  function refuseSize(why) {
    sizeProblem.textContent = why;
    sizeProblem.hidden = false;
    show(pageCanvas.cssSize()); // the size that stays
  }
  function applyTheFields(event) {
    event.preventDefault();
    var width = fieldSize(widthField, 'Širina');
    var height = fieldSize(heightField, 'Višina');
    widthField.setAttribute('aria-invalid', String(!!width.why));
    heightField.setAttribute('aria-invalid', String(!!height.why));
    if (width.why || height.why) {
      refuseSize([width.why, height.why].filter(Boolean).join(' '));
      return;
    }
    var size = { width: width.value, height: height.value };
    if (pageContext.lost()) {
      // Without a context there is no drawing buffer to size: the size waits for it.
      sizeProblem.textContent = pageContext.sizeWhenBack(size);
      sizeProblem.hidden = false;
      return;
    }
    apply(size, event.detail > 0);
  }
  // Gives the window size (CSS pixels), or says why the engine cannot draw
  // it; whether it did. byPointer: a mouse's or finger's press, which may
  // send the keys to the canvas; the keyboard's stays on the button.
  function apply(size, byPointer) {
    var pixels = pageCanvas.pixels;
    var most = pageCanvas.largestBuffer();
    var ratio = window.devicePixelRatio || 1;
    var refusal = 'Brskalnik ne more narisati okna ' + size.width + ' × ' + size.height +
      (ratio !== 1 ? ' (pri gostoti zaslona ' + ratio + ' je to ' + pixels(size.width) + ' × ' +
        pixels(size.height) + ' slikovnih točk)' : '') + ': ';
    if (pixels(size.width) > most || pixels(size.height) > most) {
      refuseSize(refusal + 'največ zmore ' + most + ' slikovnih točk na stranico.');
      return false;
    }
    if (!pageCanvas.resizeTo(size)) {
      refuseSize(refusal + 'tolikšne risalne površine ne zmore.');
      return false;
    }
    chosen = size;
    sizeProblem.hidden = true;
    sizeProblem.textContent = '';
    pageStatus.sayAfterPicture('Velikost okna: ' + size.width + ' × ' + size.height);
    if (byPointer) canvas.focus({ preventScroll: true });
    return true;
  }

  // A turned phone, a narrower window or another zoom: refitted as a resized
  // window is, once the size has settled (a screenshot of the whole page
  // resizes the view for a moment), and only when the buffer would change.
  var refit = null;
  var refittedView = currentView(); // the view the size was last fitted to
  function currentView() {
    return window.innerWidth + 'x' + window.innerHeight + '@' + (window.devicePixelRatio || 1);
  }
  // Whether the size has been fitted to the view as it is now, with no refit
  // waiting: a sign for whoever measures the page's layout.
  function settled() {
    return refit === null && refittedView === currentView();
  }
  function refitSoon() {
    clearTimeout(refit);
    refit = setTimeout(function() {
      refit = null;
      refittedView = currentView();
      if (!pageCanvas.shown() || !Module.resizeWindow || pageContext.lost() || pageCanvas.fullScreenNow()) return;
      var size = chosen;
      if (!size) {
        var side = pageCanvas.fittedSide();
        if (side < 1) return; // the size there is stays
        size = { width: side, height: side };
      }
      if (!pageCanvas.hasSize(size)) {
        if (pageCanvas.resizeTo(size)) show(size);
      }
    }, 250);
  }
  // A zoom changes the pixel ratio with the view's size; a move to a screen of
  // another density changes only the ratio, which a query of it tells.
  var ratioQuery = null; // kept, or the engine may collect it with its listener
  function watchPixelRatio() {
    ratioQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratioQuery.addEventListener('change', function() {
      watchPixelRatio();
      refitSoon();
    }, { once: true });
  }

  function listen() {
    // The fields and the button are a form: Enter in a field applies the size,
    // as a click on the button does (the form's implicit submission clicks it).
    document.getElementById('velikost').addEventListener('submit', function(event) {
      event.preventDefault();
    });
    document.getElementById('spremeni').addEventListener('click', applyTheFields);
    window.addEventListener('resize', refitSoon);
    watchPixelRatio();
  }

  return { show: show, apply: apply, refitSoon: refitSoon, settled: settled, listen: listen };
})();
