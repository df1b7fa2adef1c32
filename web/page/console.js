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
  // stream in a span of its own: stdout plain, stderr set apart. The log reads
  // a note once, as it reads the rest (an alert inside it would be a second
  // live region, read twice).
  var streamClass = { stdout: 'izhod', stderr: 'napake', input: 'vnos', message: 'sporocilo' };
  var last = null;
  function show(stream, text) {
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
    listen: listen,
  };
})();
