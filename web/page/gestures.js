'use strict';
/* global pageCanvas, pageContext, pageKeys, pageStatus */
/* exported pageGestures */
// Gestures on the canvas, each step one of the program's own keys. A drag
// turns the shaft and the wheel or a pinch scales it, by the window's keys
// sent as the buttons send them: a picture made by gestures is one that the
// keys make too, on a desktop as here. The keys turn one way only, a step
// (10°) at a time; a drag the other way sends the key once less than a full
// turn of steps (35 times), the same as a turn of one step back, and the
// status says the angle it makes. The page does not scroll or zoom for a
// gesture on the canvas.
var pageGestures = (function() {
  var canvas = pageCanvas.canvas;
  var dragStep = 24; // CSS pixels of a drag for one turning step
  var wheelStep = 40; // pixels of the wheel for one step of scale
  var pointers = new Map(); // a pointer on the canvas: where it was at its last step
  var pinchDistance = 0;
  var wheelTravel = 0;
  var wheelRests = 0;

  function gestureSteps(name, send) {
    if (!pageCanvas.shown() || !Module.resizeWindow) return;
    if (pageContext.lost()) {
      pageContext.keyWaits(name);
      return;
    }
    pageStatus.duringGesture(name, send);
  }
  function repeatKey(letter, times) {
    for (var i = 0; i < times; i++) pageKeys.sendWindowKey(letter);
  }
  // A turning key's steps, forwards or (negative) back.
  function turn(letter, steps) {
    var backwards = pageStatus.stepsInAFullTurn(letter) - 1; // presses that turn by one step back
    if (backwards > 0) repeatKey(letter, steps > 0 ? steps : -steps * backwards);
  }
  function distance() {
    var points = Array.from(pointers.values());
    return Math.hypot(points[0].x - points[1].x, points[0].y - points[1].y);
  }
  function pointerDown(event) {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    if (!pointers.size) pageStatus.gestureEnded();
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
    if (pointers.size === 2) pinchDistance = distance();
  }
  function pointerMove(event) {
    var at = pointers.get(event.pointerId);
    if (!at) return;
    event.preventDefault();
    if (pointers.size === 1) {
      // Right: V, the turn about y; up: C, the turn about x.
      var across = Math.trunc((event.clientX - at.x) / dragStep);
      var up = Math.trunc((at.y - event.clientY) / dragStep);
      if (!across && !up) return;
      at.x += across * dragStep;
      at.y -= up * dragStep;
      gestureSteps('Vlečenje', function() {
        turn('V', across);
        turn('C', up);
      });
      return;
    }
    at.x = event.clientX;
    at.y = event.clientY;
    if (pointers.size !== 2 || !pinchDistance) return;
    var now = distance();
    gestureSteps('Uščip', function() {
      while (now >= pinchDistance * 1.1) {
        pageKeys.sendWindowKey('P');
        pinchDistance *= 1.1;
      }
      while (now <= pinchDistance * 0.9) {
        pageKeys.sendWindowKey('M');
        pinchDistance *= 0.9;
      }
    });
  }
  function pointerGone(event) {
    pointers.delete(event.pointerId);
    pinchDistance = 0;
  }
  function wheel(event) {
    event.preventDefault(); // neither the page's scroll nor, with Ctrl (a touchpad's pinch), its zoom
    if (event.timeStamp > wheelRests) pageStatus.gestureEnded();
    wheelRests = event.timeStamp + 500;
    var pixelsPer = [1, 16, 400][event.deltaMode] || 1;
    wheelTravel += event.deltaY * pixelsPer;
    var steps = Math.trunc(wheelTravel / wheelStep);
    if (!steps) return;
    wheelTravel -= steps * wheelStep;
    gestureSteps('Kolešček', function() { repeatKey(steps < 0 ? 'P' : 'M', Math.abs(steps)); });
  }

  function listen() {
    canvas.addEventListener('pointerdown', pointerDown);
    canvas.addEventListener('pointermove', pointerMove);
    ['pointerup', 'pointercancel'].forEach(function(type) { canvas.addEventListener(type, pointerGone); });
    canvas.addEventListener('wheel', wheel, { passive: false });
    // WebKit's own pinch of a touchpad would zoom the page.
    ['gesturestart', 'gesturechange'].forEach(function(type) {
      canvas.addEventListener(type, function(event) { event.preventDefault(); });
    });
  }

  return { listen: listen };
})();
