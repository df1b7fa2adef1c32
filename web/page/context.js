'use strict';
/* global pageCanvas, pagePicture, pageSize, pageStatus, pageViewButtons */
/* exported pageContext */
// The window's WebGL context, which the browser may take away at any moment
// (another program wants the GPU, a phone switches apps, a driver resets)
// and give back at any later one, or never. While it is gone no picture is
// drawn: the page says so once, where the person looks (below the console
// while the dialogue runs, above the canvas once the window is open), and
// every control of the window says what it does meanwhile. A size or a reset
// asked for then is done when the context is back; a key or a save is not.
var pageContext = (function() {
  var message = document.getElementById('kontekst');
  var windowPart = document.getElementById('okno-del');
  var lost = false;
  var sizeWhenBack = null; // CSS pixels
  var resetWhenBack = false;

  function placeMessage() {
    if (windowPart.hidden) {
      document.getElementById('konzola').insertBefore(message, document.getElementById('vnos-navodilo'));
    } else {
      windowPart.insertBefore(message, document.getElementById('okvir'));
    }
    if (message.textContent) message.scrollIntoView({ block: 'nearest' });
  }
  function lose() {
    lost = true;
    pagePicture.cancelSave(); // a picture asked for before would download by itself later
    pageStatus.sayNow('');
    // The canvas alone on the screen would be blank and could say nothing.
    if (pageCanvas.fullScreenNow()) {
      var exit = document.exitFullscreen || document.webkitExitFullscreen;
      Promise.resolve(exit.call(document)).catch(function() {});
    }
    message.textContent = 'Brskalnik je sliki vzel WebGL, zato slike zdaj ni. Počakajte: ko ga vrne, ' +
      'se vrne ista slika. Če ga ne vrne, znova naložite stran.';
    placeMessage();
  }
  // drawsAgain is false where the shaft could not be drawn again (the
  // browser refused the memory): then the picture is not said to be back.
  // What was asked meanwhile is done now, and said with the picture.
  function restore(drawsAgain) {
    lost = false;
    message.textContent = '';
    if (!drawsAgain) {
      message.textContent = 'WebGL je spet na voljo, slike pa ni bilo mogoče narisati znova: brskalnik ' +
        'ni dal dovolj pomnilnika. Znova naložite stran.';
      placeMessage();
      return;
    }
    if (windowPart.hidden) return; // the dialogue goes on; its picture is yet to come
    var back = 'WebGL je spet na voljo: slika je, kot je bila.';
    if (sizeWhenBack && pageSize.apply(sizeWhenBack, false)) {
      pageSize.show(sizeWhenBack);
      back = 'WebGL je spet na voljo: slika v velikosti ' + sizeWhenBack.width + ' × ' + sizeWhenBack.height + '.';
    } else if (resetWhenBack) {
      pageViewButtons.resetView();
      var size = pageCanvas.cssSize();
      back = 'WebGL je spet na voljo: začetna slika pri velikosti ' + size.width + ' × ' + size.height + '.';
    } else {
      pageSize.refitSoon(); // a size that the screen took meanwhile
    }
    sizeWhenBack = null;
    resetWhenBack = false;
    pageStatus.sayAfterPicture(back);
  }
  // What a window's key (a letter) or a gesture (its name) does while the
  // context is gone: nothing, and that is said at once.
  function keyWaits(what) {
    pageStatus.sayNow(what + ': slika se ne spremeni, dokler brskalnik ne vrne WebGL.');
  }
  function listen() {
    // Full screen ended by the loss: the message is scrolled to once the page is back.
    document.addEventListener('fullscreenchange', function() {
      if (lost && !pageCanvas.fullScreenNow()) placeMessage();
    });
  }

  return {
    lost: function() { return lost; },
    lose: lose,
    restore: restore,
    placeMessage: placeMessage,
    keyWaits: keyWaits,
    sizeWhenBack: function(size) {
      sizeWhenBack = size;
      return 'Velikost ' + size.width + ' × ' + size.height + ' bo uporabljena, ko brskalnik vrne WebGL.';
    },
    resetWhenBack: function() {
      resetWhenBack = true;
      pageStatus.sayNow('Ponastavi pogled: začetna slika, ko brskalnik vrne WebGL.');
    },
    listen: listen,
  };
})();
