'use strict';
/* global pagePicture */
/* exported pageStatus */
// What the page says: its state (the body's data-stanje, pageStates) and what
// changed in the window, said politely after its picture (the message of a
// lost WebGL context is context.js's).
var pageStatus = (function() {
  var change = document.getElementById('sprememba');
  var keyWords = {}; // a window key's letter: what it does, from the program's table
  var pendingChange = null;
  // The gesture that sends keys now, if one does: its name and how many of
  // each key it has sent since it began (a drag or a pinch from its first
  // finger down to its last up; turns of the wheel until it rests).
  var gesture = null;
  var sendingGesture = false;

  function state(name) { document.body.dataset.stanje = name; }

  function keyPressed(key) {
    var letter = String(key).toUpperCase();
    if (!keyWords[letter]) return;
    pagePicture.stepTaken(letter);
    if (!sendingGesture) {
      pendingChange = letter + ': ' + keyWords[letter];
      return;
    }
    gesture.counts[letter] = (gesture.counts[letter] || 0) + 1;
    pendingChange = gesture.name + ': ' + Object.keys(gesture.counts).map(function(l) {
      return (gesture.counts[l] > 1 ? gesture.counts[l] + ' × ' : '') + l + ' (' + keyWords[l] + ')';
    }).join(', ');
  }
  // The keys that send() sends are said as the gesture name's, counted.
  function duringGesture(name, send) {
    if (!gesture || gesture.name !== name) gesture = { name: name, counts: {} };
    sendingGesture = true;
    try {
      send();
    } finally {
      sendingGesture = false;
    }
  }
  function frameDrawn() {
    if (pendingChange === null) return;
    // The same words again are a change too: the text is emptied first.
    change.textContent = '';
    change.textContent = pendingChange;
    pendingChange = null;
  }

  return {
    state: state,
    knowKey: function(letter, words) { keyWords[letter] = words; },
    isKey: function(letter) { return !!keyWords[letter]; },
    keyPressed: keyPressed,
    duringGesture: duringGesture,
    gestureEnded: function() { gesture = null; },
    sayAfterPicture: function(text) { pendingChange = text; },
    sayNow: function(text) {
      pendingChange = null;
      change.textContent = ''; // the same words again are a change too
      change.textContent = text;
    },
    frameDrawn: frameDrawn,
  };
})();
