'use strict';
/* global pageStatus, pageCanvas */
/* exported pageConsole */
// The console: the program's text as it is written, and the line under it
// that sends the program what the user types, as a terminal does.
var pageConsole = (function() {
  var output = document.getElementById('izpis');
  var input = document.getElementById('vnos');
  var inputOpen = true;
  var inputEnded = false; // by Ctrl-D or the button, for the shared address
  var early = []; // lines sent before the program is loaded
  var sentLines = []; // every line as sent, for the shared address

  // The console keeps the program's two streams as written, each run of one
  // stream in a span of its own: stdout plain, stderr set apart.
  var streamClass = { stdout: 'izhod', stderr: 'napake', input: 'vnos', message: 'sporocilo' };
  var last = null;
  // A screen reader hears the program's words once, from a live region of
  // their own (#izpis-glas): what it wrote since the page last had its turn,
  // as one piece, after the focus has moved for it (to the canvas, say). The
  // console itself is not live: Chromium reads a live <pre> whole again on
  // each addition, both engines read its name with the news, and the answer
  // just typed, which the key echo has said already.
  var heard = document.getElementById('izpis-glas');
  var toHear = '';
  function hearSoon(text) {
    if (!toHear) {
      setTimeout(function() {
        if (/\S/.test(toHear)) pageStatus.say(heard, toHear);
        toHear = '';
      });
    }
    toHear += text;
  }
  function show(stream, text) {
    if (stream !== 'input') hearSoon(text);
    var cls = streamClass[stream];
    if (!last || last.className !== cls) {
      last = document.createElement('span');
      last.className = cls;
      output.appendChild(last);
    }
    last.textContent += text;
    showNewest();
  }
  function showNewest() { output.scrollTop = output.scrollHeight; }

  function closeInput() {
    inputOpen = false;
    input.disabled = true;
    document.getElementById('poslji').disabled = true;
    document.getElementById('konec').disabled = true;
  }
  function sendLine(text) {
    if (!inputOpen) return;
    sentLines.push(text);
    show('input', text + '\n'); // the terminal's echo
    pageStatus.state(pageStates.running); // first: the program may read it and wait again at once
    if (Module.sendLine) Module.sendLine(text);
    else early.push(text);
  }
  function endInput() {
    if (!inputOpen) return;
    inputEnded = true;
    closeInput();
    pageStatus.state(pageStates.running);
    Module.endInput();
  }
  // The lines sent before the program could read them, once it can.
  function sendEarlyLines() {
    early.forEach(function(text) { Module.sendLine(text); });
  }
  // The program reads no more: a new dialogue is a new page.
  function dialogueOver() {
    document.getElementById('konec-dialoga').hidden = false;
  }
  function failed(text) {
    closeInput();
    show('message', '\n' + text + '\n');
    pageStatus.state(pageStates.failed);
    dialogueOver();
  }
  // The page's answer to a read that waits, where no link answers it.
  function waitForTheUser() {
    if (inputOpen && document.activeElement !== pageCanvas.canvas) input.focus();
  }
  // The report, to read, where no window follows it.
  function focusTheReport() {
    output.focus({ preventScroll: true });
    showNewest();
  }
  // Said as it is shown: the words of a page's first text are no news to a
  // screen reader. (Firefox shows a screen reader no page before its load,
  // by when the program has most often started.)
  function sayLoading() {
    var loading = document.getElementById('nalaganje');
    pageStatus.say(loading, loading.textContent);
  }

  function listen() {
    document.getElementById('vrstica').addEventListener('submit', function(event) {
      event.preventDefault();
      var text = input.value;
      input.value = '';
      sendLine(text);
      if (inputOpen) input.focus(); // an on-screen keyboard stays up for the next answer
    });
    document.getElementById('konec').addEventListener('click', endInput);
    document.getElementById('znova').addEventListener('click', function() {
      location.assign(location.href.replace(/[?#].*$/, ''));
    });
  }

  return {
    input: input,
    show: show,
    showNewest: showNewest,
    closeInput: closeInput,
    sendLine: sendLine,
    endInput: endInput,
    sendEarlyLines: sendEarlyLines,
    isOpen: function() { return inputOpen; },
    wasEnded: function() { return inputEnded; },
    sentLines: function() { return sentLines; },
    dialogueOver: dialogueOver,
    failed: failed,
    waitForTheUser: waitForTheUser,
    focusTheReport: focusTheReport,
    sayLoading: sayLoading,
    listen: listen,
  };
})();
