'use strict';
/* global pagePicture */
/* exported pageStatus */
// What the page says: its state (the body's data-stanje, pageStates) and what
// changed in the window, said politely after its picture (the message of a
// lost WebGL context is context.js's); and how a live region's words are
// put, so that a screen reader says them once.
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

  // A live region's words, each time in an element of their own: a screen
  // reader then says only them, not what stood there before, and says them
  // as news.
  function say(region, text) {
    var words = document.createElement('span');
    words.textContent = text;
    region.replaceChildren(words);
  }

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
  // The same change again is said with its count (2-krat, 3-krat): Orca
  // takes the same words twice in a row for one message, said once.
  var lastChange = { text: null, times: 0 };
  function sayChange(text) {
    lastChange.times = text === lastChange.text ? lastChange.times + 1 : 1;
    lastChange.text = text;
    say(change, text + (lastChange.times > 1 ? ' (' + lastChange.times + '-krat)' : ''));
  }
  function frameDrawn() {
    if (pendingChange === null) return;
    sayChange(pendingChange);
    pendingChange = null;
  }

  return {
    state: state,
    say: say,
    knowKey: function(letter, words) { keyWords[letter] = words; },
    isKey: function(letter) { return !!keyWords[letter]; },
    keyPressed: keyPressed,
    duringGesture: duringGesture,
    gestureEnded: function() { gesture = null; },
    sayAfterPicture: function(text) { pendingChange = text; },
    // Said at once; '' empties the status, and what comes next is news.
    sayNow: function(text) {
      pendingChange = null;
      if (text) {
        sayChange(text);
        return;
      }
      lastChange.text = null;
      change.textContent = '';
    },
    frameDrawn: frameDrawn,
  };
})();
