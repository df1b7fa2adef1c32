'use strict';
/* global pageCanvas */
/* exported pagePrint */
// The picture on paper. A WebGL canvas keeps no picture once it is shown, and
// a print would take it empty (Firefox prints it black): just before the
// print the picture is drawn again and copied, in the same task, into a
// canvas of its own, which the print shows in its place (index.html's print
// style) and which gives its memory back afterwards.
var pagePrint = (function() {
  var canvas = pageCanvas.canvas;
  var copy = null;

  function beforePrint() {
    if (!copy) {
      copy = document.createElement('canvas');
      copy.id = 'slika-za-tisk';
      copy.setAttribute('aria-hidden', 'true');
      canvas.parentNode.insertBefore(copy, canvas.nextSibling);
    }
    // No picture where there is no window or, while the context is lost, none
    // to draw.
    copy.hidden = !pageCanvas.shown() || !Module.drawNow || !Module.drawNow();
    if (copy.hidden) return;
    copy.width = canvas.width;
    copy.height = canvas.height;
    copy.getContext('2d').drawImage(canvas, 0, 0);
  }
  function afterPrint() {
    if (!copy) return;
    copy.width = 0;
    copy.height = 0;
  }
  function listen() {
    window.addEventListener('beforeprint', beforePrint);
    window.addEventListener('afterprint', afterPrint);
  }

  return { listen: listen };
})();
