'use strict';
/* global pageCanvas, pageConsole, pageContext, pageLink, pagePicture, pageProgram, pageSize,
          pageStatus, pageWindowKeys */
// emscripten's Module: what the program's script finds when it starts, and
// the page's hooks, which the program calls by the names in pageCalls
// (src/page_glue/page_calls.json, put before the page's scripts).
var pageHooks = (function() {
  // The page's own parts of the window (the key buttons, the picture's name,
  // the address, the dialogue's end) and the state window, just after the
  // first picture: made before it, they cost WebKit some milliseconds of the
  // wait after the last answer.
  var afterFirstPicture = null;
  // Without a context no picture comes, and those parts do not wait for one:
  // the person can still share the shaft, start again and read the report.
  function windowWithoutPicture() {
    if (!afterFirstPicture) return;
    setTimeout(afterFirstPicture);
    afterFirstPicture = null;
  }

  return {
    onOutput: pageConsole.show,
    onStdinWait: function() {
      // The load time ends here, in the browser's timeline (bench/web reads it).
      if (!performance.getEntriesByName('navojna-first-prompt').length) performance.mark('navojna-first-prompt');
      pageStatus.state(pageStates.waiting);
      if (!pageLink.answer()) pageConsole.waitForTheUser();
    },
    onWindowShown: function(width, height, keyTable, shaftValues) {
      pageConsole.closeInput();
      pagePicture.viewFitted();
      afterFirstPicture = function() {
        pageWindowKeys.makeButtons(keyTable);
        pagePicture.name(shaftValues);
        pageLink.share();
        pageConsole.dialogueOver();
        pageStatus.state(pageStates.window);
      };
      pageSize.show(pageCanvas.open(width, height));
      pageCanvas.takeTheKeys();
      pageContext.placeMessage();
      if (pageContext.lost()) windowWithoutPicture();
      pageConsole.showNewest(); // the layout may have changed the console's height
    },
    onNoWebGL: pageStatus.sayNoWebGL,
    // The report and key help stand in the console, and the message stays.
    onNoWindow: function() {
      pageConsole.closeInput();
      pageStatus.sayNoWebGL();
      pageLink.share();
      pageConsole.dialogueOver();
      pageStatus.state(pageStates.noWindow);
      pageConsole.focusTheReport(); // the message is an alert
    },
    onContextLost: function() {
      pageContext.lose();
      windowWithoutPicture();
    },
    onContextRestored: pageContext.restore,
    onFrameDrawn: function() {
      if (afterFirstPicture) {
        setTimeout(afterFirstPicture);
        afterFirstPicture = null;
      }
      pagePicture.frameDrawn();
      document.body.dataset.slike = String(Number(document.body.dataset.slike) + 1);
      pageStatus.frameDrawn();
    },
  };
})();

var Module = window.Module = {
  canvas: pageCanvas.canvas,
  arguments: [],
  preRun: [pageConsole.sendEarlyLines],
  // emscripten's own notes (the GL emulation's warning) are not the program's.
  print: function(text) { console.log(text); },
  printErr: function(text) { console.warn(text); },
  onAbort: function(what) {
    if (Module.flushOutput) Module.flushOutput(); // what it wrote comes before the message
    var memory = /memory|alloc|OOM/i.test(String(what));
    pageConsole.failed(memory
      ? 'Program se je ustavil: brskalnik mu ni dal dovolj pomnilnika za ta model (' + what + ').'
      : 'Program se je ustavil: ' + what);
  },
  instantiateWasm: pageProgram.instantiateWasm,
};
Object.keys(pageCalls.hooks).forEach(function(name) { Module[name] = pageHooks[name]; });
