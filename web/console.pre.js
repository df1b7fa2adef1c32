// The program's standard streams in the page. stdin gets the bytes of the
// lines that the page sends (UTF-8, as a Linux terminal sends them); stdout
// and stderr are the program's Windows-1250 bytes, handed to the page as
// text (0x8A is the letter S with caron). Reads wait in fd_read
// (library_console.js) while no byte is there and the input is still open.
(function() {
  var pending = [];
  var ended = false;
  var resumeRead = null;

  Module['stdinMustWait'] = function() {
    return pending.length === 0 && !ended;
  };
  Module['waitForStdin'] = function(resume) {
    resumeRead = resume;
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
    return pending.length ? pending.shift() : null; // null: nothing more for now, or the end
  }
  function writer(stream) {
    var decoder = new TextDecoder('windows-1250');
    return function(byte) {
      if (byte !== null && byte !== undefined && Module['onOutput']) {
        Module['onOutput'](stream, decoder.decode(new Uint8Array([byte])));
      }
    };
  }
  Module['preRun'] = [].concat(Module['preRun'] || [], function() {
    FS.init(readByte, writer('stdout'), writer('stderr'));
  });
})();
