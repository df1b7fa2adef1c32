'use strict';
/* global pageCanvas, pageConsole, pageContext, pageStatus */
/* exported pageKeys */
// The keys between the page and GLUT. GLUT listens for keys on the whole
// window; only the canvas's keys are its. The page's buttons and gestures
// press the window's keys on the canvas, where GLUT reads them as from a
// keyboard.
var pageKeys = (function() {
  var canvas = pageCanvas.canvas;
  var input = pageConsole.input;

  function keepKeysFromGlut(event) {
    if (event.target === canvas) {
      // Tab moves the focus on, out of the window, as everywhere in a page;
      // the program has no key on it (it ignores Tab on a desktop too).
      // WebKitGTK's Shift+Tab (GTK's ISO_Left_Tab) has no key name, only its code.
      // Without its context the program draws nothing, and a key would change
      // a picture that nobody sees: the keys do nothing then, and say so.
      if (event.key === 'Tab' || event.code === 'Tab') {
        event.stopImmediatePropagation();
      } else if (pageContext.lost()) {
        event.stopImmediatePropagation();
        var letter = String(event.key).toUpperCase();
        if (event.type === 'keydown' && pageStatus.isKey(letter)) pageContext.keyWaits(letter);
      } else if (event.type === 'keydown') {
        pageStatus.keyPressed(event.key);
      }
      return;
    }
    event.stopImmediatePropagation();
    // Escape on one of the window's buttons gives the keys back to the canvas.
    if (event.type === 'keydown' && event.key === 'Escape' && event.target.closest &&
        event.target.closest('#okno-del button')) {
      canvas.focus({ preventScroll: true });
      return;
    }
    if (event.type !== 'keydown' || event.target !== input) return;
    // Enter submits the line's form, as an on-screen keyboard's Enter or
    // Send does; Ctrl-D is a physical keyboard's.
    if (event.ctrlKey && (event.key === 'd' || event.key === 'D') && input.value === '') {
      event.preventDefault();
      pageConsole.endInput();
    }
  }
  // Registered before GLUT's own listeners, this one runs first.
  function listen() {
    window.addEventListener('keydown', keepKeysFromGlut, true);
    window.addEventListener('keyup', keepKeysFromGlut, true);
    window.addEventListener('keypress', keepKeysFromGlut, true);
  }

  // A press and a release of a window key (a letter of the program's table)
  // on the canvas, with GLUT's key code.
  function sendWindowKey(letter) {
    var code = letter.charCodeAt(0);
    ['keydown', 'keyup'].forEach(function(type) {
      var key = new KeyboardEvent(type, { key: letter.toLowerCase(), code: 'Key' + letter,
                                          bubbles: true, cancelable: true });
      Object.defineProperty(key, 'keyCode', { value: code }); // GLUT's; not settable otherwise
      Object.defineProperty(key, 'which', { value: code });
      canvas.dispatchEvent(key);
    });
  }

  return { listen: listen, sendWindowKey: sendWindowKey };
})();
