'use strict';
/* global pageCanvas, pageContext, pagePicture, pageSize, pageStatus */
/* exported pageViewButtons */
// The view's own buttons: the first picture again, and the canvas alone on
// the screen.
var pageViewButtons = (function() {
  var canvas = pageCanvas.canvas;

  function resetView() {
    pagePicture.viewFitted();
    var size = pageCanvas.cssSize();
    pageStatus.sayAfterPicture('Ponastavi pogled: začetna slika pri velikosti ' + size.width + ' × ' + size.height);
    Module.resizeWindow(canvas.width, canvas.height);
  }
  function listen() {
    // "Ponastavi pogled" gives the program a resize to the size it has, which
    // fits its view again as every resize does: the first picture at the
    // present size.
    document.getElementById('ponastavi').addEventListener('click', function() {
      if (!Module.resizeWindow) return;
      if (pageContext.lost()) pageContext.resetWhenBack();
      else resetView();
    });
    // The canvas alone on the screen, its picture as it is (scaled to fit):
    // Escape, or the browser's own way, leaves. The keys go to the canvas there.
    document.getElementById('celozaslon').addEventListener('click', function() {
      var request = canvas.requestFullscreen || canvas.webkitRequestFullscreen;
      if (!request) return;
      if (pageContext.lost()) {
        pageStatus.sayNow('Celoten zaslon bo mogoč, ko brskalnik vrne WebGL: zdaj slike ni.');
        return;
      }
      canvas.focus({ preventScroll: true });
      Promise.resolve(request.call(canvas)).catch(function(error) {
        pageStatus.sayNow('Celoten zaslon ni mogoč: ' + error.message);
      });
    });
    document.addEventListener('fullscreenchange', function() {
      if (!pageCanvas.fullScreenNow()) pageSize.refitSoon(); // a size that changed meanwhile
    });
  }

  return { resetView: resetView, listen: listen };
})();
