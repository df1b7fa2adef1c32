'use strict';
/* global pagePicture */
/* exported pageCanvas */
// The canvas is the program's window. Its box is given in CSS pixels; its
// drawing buffer, and so the program's window, has that many pixels times
// devicePixelRatio, so that the picture is as sharp as the screen. The view
// fits the aspect only.
var pageCanvas = (function() {
  var canvas = document.getElementById('platno');
  var frame = document.getElementById('okvir');
  var windowPart = document.getElementById('okno-del');
  var windowSide = 0; // the side of the program's window, once it is shown
  var cssSize = { width: 0, height: 0 };
  var landscapePhone = window.matchMedia('(orientation: landscape) and (max-height: 500px) and (min-width: 480px)');

  // The program's side, or as wide as the screen leaves it, and no higher
  // than the view, so that the whole picture is seen at once: on a phone on
  // its side as high as the screen, with the buttons beside it, and at a zoom
  // of 400 % (1280 x 1024 is 320 x 256 CSS pixels) with room beside it for
  // the wheel to scroll the page. 0 where the layout leaves no room at all (a
  // view that is being resized, say): a window of one pixel is nothing to
  // refit to.
  function fittedSide() {
    var side = Math.min(windowSide, Math.floor(windowPart.clientWidth),
                        Math.floor(document.documentElement.clientHeight - 16));
    return Math.max(0, side);
  }
  function pixels(css) { return Math.max(1, Math.round(css * (window.devicePixelRatio || 1))); }
  function setCssSize(size) {
    cssSize = size;
    frame.style.setProperty('--sirina', size.width + 'px');
    frame.style.setProperty('--visina', size.height + 'px');
  }
  // The largest drawing buffer the engine's WebGL promises.
  function largestBuffer() {
    var gl = Module.ctx;
    if (!gl) return Infinity;
    var dims = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
    return Math.min(dims[0], dims[1], gl.getParameter(gl.MAX_RENDERBUFFER_SIZE));
  }
  // Gives the program a window of size (CSS pixels) times the pixel ratio.
  // An engine may give a smaller buffer than asked without a word; then the
  // old size is put back, redrawn as it was, and the answer is false.
  function resizeTo(size) {
    var width = pixels(size.width);
    var height = pixels(size.height);
    var before = { width: canvas.width, height: canvas.height };
    canvas.width = width;
    canvas.height = height;
    var gl = Module.ctx;
    if (gl && (gl.drawingBufferWidth !== width || gl.drawingBufferHeight !== height)) {
      canvas.width = before.width;
      canvas.height = before.height;
      Module.redraw();
      return false;
    }
    setCssSize(size);
    pagePicture.viewFitted(); // the program's resize fits the view again
    Module.resizeWindow(width, height);
    return true;
  }
  // Whether the canvas draws size (CSS pixels) as it is now.
  function hasSize(size) {
    return pixels(size.width) === canvas.width && pixels(size.height) === canvas.height &&
      size.width === cssSize.width && size.height === cssSize.height;
  }
  function fullScreenNow() {
    return (document.fullscreenElement || document.webkitFullscreenElement) === canvas;
  }
  // The window's part shown at the program's window size (width, height), as
  // large as the layout leaves it; the size it got, in CSS pixels.
  function open(width, height) {
    windowSide = Math.max(width, height);
    windowPart.style.setProperty('--stran', windowSide + 'px');
    windowPart.hidden = false;
    var side = fittedSide() || windowSide; // laid out once shown, if not yet
    setCssSize({ width: side, height: side });
    canvas.width = pixels(side); // the first reshape takes the canvas's size
    canvas.height = pixels(side);
    return cssSize;
  }
  // The canvas gets the keyboard; on a phone on its side the page scrolls to it.
  function takeTheKeys() {
    if (landscapePhone.matches) windowPart.scrollIntoView({ block: 'start' });
    canvas.focus({ preventScroll: landscapePhone.matches });
  }

  return {
    canvas: canvas,
    shown: function() { return !windowPart.hidden; },
    cssSize: function() { return cssSize; },
    fittedSide: fittedSide,
    pixels: pixels,
    largestBuffer: largestBuffer,
    resizeTo: resizeTo,
    hasSize: hasSize,
    fullScreenNow: fullScreenNow,
    open: open,
    takeTheKeys: takeTheKeys,
  };
})();
