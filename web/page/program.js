'use strict';
/* global pageConsole */
/* exported pageProgram */
// The program's parts from the page itself, its script and its WebAssembly,
// each gzipped and in base64: nothing is fetched, so the page works from a
// file, from any server and offline.
var pageProgram = (function() {
  function unpacked(id) {
    var text = atob(document.getElementById(id).textContent.trim());
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
  }
  function notStarted(why) {
    pageConsole.failed('Programa ni bilo mogoče zagnati: ' + why);
  }
  // emscripten's instantiateWasm: the WebAssembly from the page.
  function instantiateWasm(imports, done) {
    unpacked('program-wasm').then(function(binary) {
      return WebAssembly.instantiate(binary, imports);
    }).then(function(result) {
      done(result.instance, result.module);
    }, function(error) {
      notStarted('brskalnik WebAssembly ni zagnal (' + error + ').');
    });
    return {};
  }
  // The program's script, run once Module is there for it.
  function start() {
    if (typeof WebAssembly !== 'object' || typeof DecompressionStream !== 'function') {
      pageConsole.failed('Ta brskalnik programa ne more zagnati: ne pozna WebAssembly. Odprite stran v ' +
                         'novejšem brskalniku (Firefox, Chromium, Safari).');
      return;
    }
    unpacked('program-js').then(function(text) {
      var script = document.createElement('script');
      script.textContent = new TextDecoder().decode(text);
      document.body.appendChild(script); // run at once, unless the browser refuses it
      // The script puts the program's calls on Module as it runs.
      if (typeof Module.sendLine !== 'function') {
        notStarted('brskalnik ni izvedel njegovega skripta (morda ga ne dovolijo varnostna pravila strani).');
      }
    }, function(error) {
      notStarted('stran je poškodovana (' + error + ').');
    });
  }

  return { instantiateWasm: instantiateWasm, start: start };
})();
