'use strict';
/* global pagePicture */
/* exported pageStatus */
// What the page says: its state (the body's data-stanje, pageStates) and what
// changed in the window, said politely after its picture (the message of a
// lost WebGL context is context.js's).
var pageStatus = (function() {
  var change = document.getElementById('sprememba');
  var keyWords = {}; // a window key's letter: what it does, from the program's table
  var turnSteps = {}; // a turning key's letter: its step in degrees, from the same table
  var pendingChange = null;
  // The gesture that sends keys now, if one does: its name and how many of
  // each key it has sent since it began (a drag or a pinch from its first
  // finger down to its last up; turns of the wheel until it rests).
  var gesture = null;
  var sendingGesture = false;

  function state(name) { document.body.dataset.stanje = name; }

  // Without WebGL: the message, from the first prompt on, stays at the top of
  // the view (index.html), and the page scrolls what gets the focus below it.
  var noWebGL = document.getElementById('brez-webgl');
  function keepBelowTheMessage() {
    document.documentElement.style.scrollPaddingTop = (noWebGL.offsetHeight + 8) + 'px';
  }
  function sayNoWebGL() {
    if (!noWebGL.hidden) return;
    noWebGL.hidden = false;
    keepBelowTheMessage();
    if (window.ResizeObserver) new ResizeObserver(keepBelowTheMessage).observe(noWebGL);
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
      if (turnSteps[l]) return keyWords[l] + ' za ' + turnWords(gesture.counts[l] * turnSteps[l]);
      return (gesture.counts[l] > 1 ? gesture.counts[l] + ' × ' : '') + l + ' (' + keyWords[l] + ')';
    }).join(', ');
  }
  // A gesture's turn as the angle it makes, from -180° to +180°: a drag back
  // sends the key once less than a full turn of steps, which is one step back.
  function turnWords(degrees) {
    var angle = ((degrees + 180) % 360 + 360) % 360 - 180;
    if (angle === -180) angle = 180;
    return (angle > 0 ? '+' : angle < 0 ? '\u2212' : '') + Math.abs(angle) + '°';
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
    sayNoWebGL: sayNoWebGL,
    knowKey: function(letter, words, turnStep) {
      keyWords[letter] = words;
      if (turnStep) turnSteps[letter] = turnStep;
    },
    isKey: function(letter) { return !!keyWords[letter]; },
    // How many of a turning key's steps make a full turn; 0 for another key,
    // or before the table is known.
    stepsInAFullTurn: function(letter) {
      return turnSteps[letter] ? Math.round(360 / turnSteps[letter]) : 0;
    },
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
