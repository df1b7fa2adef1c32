'use strict';
/* global pageCanvas, pageKeys, pageStatus */
/* exported pageWindowKeys */
// The window keys' buttons, made from the program's own table when the window
// opens, so that a changed key changes its button.
var pageWindowKeys = (function() {
  function pressWindowKey(letter, event) {
    pageKeys.sendWindowKey(letter);
    // A tap or a click gives the canvas the keyboard; Enter or Space on the
    // button leaves the focus there, to press it again.
    if (event.detail > 0) pageCanvas.canvas.focus({ preventScroll: true });
  }
  // table: a line per key, the letter, a tab, what it does, and for a turn a
  // tab and its step in degrees.
  function makeButtons(table) {
    var group = document.getElementById('tipke');
    group.textContent = '';
    table.split('\n').forEach(function(line) {
      if (!line) return;
      var parts = line.split('\t');
      var letter = parts[0];
      pageStatus.knowKey(letter, parts[1], Number(parts[2]) || 0);
      var button = document.createElement('button');
      button.type = 'button';
      button.dataset.tipka = letter.toLowerCase();
      var kbd = document.createElement('kbd');
      kbd.textContent = letter;
      button.appendChild(kbd);
      button.appendChild(document.createTextNode(' ' + parts[1]));
      button.addEventListener('click', function(event) { pressWindowKey(letter, event); });
      group.appendChild(button);
    });
  }

  return { makeButtons: makeButtons };
})();
