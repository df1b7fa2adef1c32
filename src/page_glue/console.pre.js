// The program's standard streams in the page. stdin gets the bytes of the
// lines that the page sends (UTF-8, as a Linux terminal sends them); stdout
// and stderr are the program's Windows-1250 bytes, handed to the page as
// text (0x8A is the letter S with caron). Reads wait in fd_read
// (library_window.js) while no byte is there and the input is still open.
(function() {
  // The bytes sent and not read yet, from pendingAt on: a shift() per byte
  // costs Chromium the whole array's length each time once it is long, and a
  // line of a mebibyte was not read within 35 s.
  var pending = [];
  var pendingAt = 0;
  var ended = false;
  var resumeRead = null;

  // Output is held in runs of one stream and handed over when the program
  // waits for input, shows its window or gives the browser back its turn:
  // a page update per byte cost more than the rest of the dialogue.
  var runs = [];
  var flushQueued = false;
  var decoder = new TextDecoder('windows-1250');
  function flushOutput() {
    flushQueued = false;
    var these = runs;
    runs = [];
    for (var i = 0; i < these.length; i++) {
      if (Module['onOutput']) Module['onOutput'](these[i].stream, decoder.decode(new Uint8Array(these[i].bytes)));
    }
  }
  Module['flushOutput'] = flushOutput;

  Module['stdinMustWait'] = function() {
    return pendingAt === pending.length && !ended;
  };
  Module['waitForStdin'] = function(resume) {
    resumeRead = resume;
    flushOutput(); // the prompt is on screen before the wait
    if (Module['onStdinWait']) Module['onStdinWait']();
  };
  function wake() {
    if (resumeRead) {
      var resume = resumeRead;
      resumeRead = null;
      resume();
    }
  }
  Module['sendLine'] = function(text) {
    if (ended) return;
    var bytes = new TextEncoder().encode(text + '\n');
    for (var i = 0; i < bytes.length; i++) pending.push(bytes[i]);
    wake();
  };
  Module['endInput'] = function() {
    ended = true;
    wake();
  };

  function readByte() {
    if (pendingAt === pending.length) return null; // nothing more for now, or the end
    var byte = pending[pendingAt++];
    if (pendingAt === pending.length) {
      pending = [];
      pendingAt = 0;
    }
    return byte;
  }
  function writer(stream) {
    return function(byte) {
      if (byte === null || byte === undefined) return;
      var last = runs[runs.length - 1];
      if (!last || last.stream !== stream) {
        last = { stream: stream, bytes: [] };
        runs.push(last);
      }
      last.bytes.push(byte);
      if (!flushQueued) {
        flushQueued = true;
        queueMicrotask(flushOutput);
      }
    };
  }
  Module['preRun'] = [].concat(Module['preRun'] || [], function() {
    FS.init(readByte, writer('stdout'), writer('stderr'));
  });
})();
