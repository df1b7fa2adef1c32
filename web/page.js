'use strict';
// The page around the program: its console, the window's part (canvas, key
// buttons, size, save), the address that gives the same shaft again, and the
// messages of its own. The program's text goes to the console as it is
// written; everything else here is the page's. pageStates comes from
// web/page_states.js, put before this script by scripts/build-web.sh.
(function() {
  var output = document.getElementById('izpis');
  var input = document.getElementById('vnos');
  var canvas = document.getElementById('okno');
  var canvasBox = document.getElementById('platno');
  var windowPart = document.getElementById('okno-del');
  var widthField = document.getElementById('sirina');
  var heightField = document.getElementById('visina');
  var sizeProblem = document.getElementById('velikost-napaka');
  var change = document.getElementById('sprememba');
  var inputOpen = true;
  var inputEnded = false; // by Ctrl-D or the button, for the shared address
  var early = []; // lines sent before the program is loaded
  var sentLines = []; // every line as sent, for the shared address
  var windowSide = 0; // the side of the program's window, once it is shown
  var keyWords = {}; // a window key's letter: what it does, from the program's table

  // The console keeps the program's two streams as written, each run of one
  // stream in a span of its own: stdout plain, stderr set apart and, for a
  // screen reader, an alert, so that a note is heard as one.
  var streamClass = { stdout: 'izhod', stderr: 'napake', input: 'vnos', message: 'sporocilo' };
  var last = null;
  function show(stream, text) {
    var cls = streamClass[stream];
    if (!last || last.className !== cls) {
      last = document.createElement('span');
      last.className = cls;
      if (stream === 'stderr') last.setAttribute('role', 'alert');
      output.appendChild(last);
    }
    last.textContent += text;
    output.scrollTop = output.scrollHeight;
  }
  function state(name) { document.body.dataset.stanje = name; }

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
    state(pageStates.running); // first: the program may read it and wait again at once
    if (Module.sendLine) Module.sendLine(text);
    else early.push(text);
  }
  function endInput() {
    if (!inputOpen) return;
    inputEnded = true;
    closeInput();
    state(pageStates.running);
    Module.endInput();
  }

  // GLUT listens for keys on the whole window; only the canvas's keys are its.
  // Registered before GLUT's own listeners, this one runs first.
  function keepKeysFromGlut(event) {
    if (event.target === canvas) {
      // Tab moves the focus on, out of the window, as everywhere in a page;
      // the program has no key on it (it ignores Tab on a desktop too).
      // WebKitGTK's Shift+Tab (GTK's ISO_Left_Tab) has no key name, only its code.
      if (event.key === 'Tab' || event.code === 'Tab') event.stopImmediatePropagation();
      else if (event.type === 'keydown') noteKey(event.key);
      return;
    }
    event.stopImmediatePropagation();
    if (event.type !== 'keydown' || event.target !== input) return;
    // Enter submits the line's form, as an on-screen keyboard's Enter or
    // Send does; Ctrl-D is a physical keyboard's.
    if (event.ctrlKey && (event.key === 'd' || event.key === 'D') && input.value === '') {
      event.preventDefault();
      endInput();
    }
  }
  window.addEventListener('keydown', keepKeysFromGlut, true);
  window.addEventListener('keyup', keepKeysFromGlut, true);
  window.addEventListener('keypress', keepKeysFromGlut, true);

  document.getElementById('vrstica').addEventListener('submit', function(event) {
    event.preventDefault();
    var text = input.value;
    input.value = '';
    sendLine(text);
    if (inputOpen) input.focus(); // an on-screen keyboard stays up for the next answer
  });
  document.getElementById('konec').addEventListener('click', endInput);

  // --- What changed in the window, said politely after its picture --------
  var pendingChange = null;
  function noteKey(key) {
    var letter = String(key).toUpperCase();
    if (keyWords[letter]) pendingChange = letter + ': ' + keyWords[letter];
  }
  function sayChange() {
    if (pendingChange === null) return;
    // The same words again are a change too: the text is emptied first.
    change.textContent = '';
    change.textContent = pendingChange;
    pendingChange = null;
  }

  // --- The canvas's size ---------------------------------------------------
  // The canvas's box is given in CSS pixels; its drawing buffer, and so the
  // program's window, has that many pixels times devicePixelRatio, so that
  // the picture is as sharp as the screen. The view fits the aspect only.
  var chosen = null; // the CSS size the user set, once set; else the page fits the canvas
  var cssSize = { width: 0, height: 0 };
  var landscapePhone = window.matchMedia('(orientation: landscape) and (max-height: 500px)');

  // The program's side, or as wide as the screen leaves it; on a phone on its
  // side, as high as the screen, with the buttons beside it. 0 where the
  // layout leaves no room at all (a view that is being resized, say): a
  // window of one pixel is nothing to refit to.
  function fittedSide() {
    var side = Math.min(windowSide, Math.floor(windowPart.clientWidth));
    if (landscapePhone.matches) side = Math.min(side, Math.floor(window.innerHeight - 16));
    return Math.max(0, side);
  }
  function pixels(css) { return Math.max(1, Math.round(css * (window.devicePixelRatio || 1))); }
  function showSize(size) {
    widthField.value = String(size.width);
    heightField.value = String(size.height);
  }
  function setCssSize(size) {
    cssSize = size;
    canvasBox.style.setProperty('--sirina', size.width + 'px');
    canvasBox.style.setProperty('--visina', size.height + 'px');
  }
  // The largest drawing buffer the engine's WebGL promises.
  function largestBuffer() {
    var gl = Module.ctx;
    if (!gl) return Infinity;
    var dims = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
    return Math.min(dims[0], dims[1], gl.getParameter(gl.MAX_RENDERBUFFER_SIZE));
  }
  // Gives the program a window of size (CSS pixels) times the pixel ratio.
  // An engine may give a smaller buffer than asked without a word; then the
  // old size is put back, redrawn as it was, and the answer is false.
  function resizeTo(size) {
    var width = pixels(size.width);
    var height = pixels(size.height);
    var before = { width: canvas.width, height: canvas.height };
    canvas.width = width;
    canvas.height = height;
    var gl = Module.ctx;
    if (gl && (gl.drawingBufferWidth !== width || gl.drawingBufferHeight !== height)) {
      canvas.width = before.width;
      canvas.height = before.height;
      Module.redraw();
      return false;
    }
    setCssSize(size);
    Module.resizeWindow(width, height);
    return true;
  }

  // A size field's value, or why it cannot be one.
  function fieldSize(field, name) {
    var text = field.value.trim();
    var most = Number(field.max);
    if (!/^[0-9]+$/.test(text) || Number(text) < 1 || Number(text) > most) {
      return { why: name + ': vpišite celo število od 1 do ' + most + '.' };
    }
    return { value: Number(text) };
  }
  function refuseSize(why) {
    sizeProblem.textContent = why;
    sizeProblem.hidden = false;
    showSize(cssSize); // the size that stays
  }
  document.getElementById('spremeni').addEventListener('click', function(event) {
    var width = fieldSize(widthField, 'Širina');
    var height = fieldSize(heightField, 'Višina');
    widthField.setAttribute('aria-invalid', String(!!width.why));
    heightField.setAttribute('aria-invalid', String(!!height.why));
    if (width.why || height.why) {
      refuseSize([width.why, height.why].filter(Boolean).join(' '));
      return;
    }
    var size = { width: width.value, height: height.value };
    var most = largestBuffer();
    var ratio = window.devicePixelRatio || 1;
    var refusal = 'Brskalnik ne more narisati okna ' + size.width + ' × ' + size.height +
      (ratio !== 1 ? ' (pri gostoti zaslona ' + ratio + ' je to ' + pixels(size.width) + ' × ' +
        pixels(size.height) + ' slikovnih točk)' : '') + ': ';
    if (pixels(size.width) > most || pixels(size.height) > most) {
      refuseSize(refusal + 'največ zmore ' + most + ' slikovnih točk na stranico.');
      return;
    }
    if (!resizeTo(size)) {
      refuseSize(refusal + 'tolikšne risalne površine ne zmore.');
      return;
    }
    chosen = size;
    sizeProblem.hidden = true;
    sizeProblem.textContent = '';
    pendingChange = 'Velikost okna: ' + size.width + ' × ' + size.height;
    // A mouse's or finger's press may send the keys to the canvas; the
    // keyboard's stays on the button.
    if (event.detail > 0) canvas.focus({ preventScroll: true });
  });

  // A turned phone, a narrower window or another zoom: refitted as a resized
  // window is, once the size has settled (a screenshot of the whole page
  // resizes the view for a moment), and only when the buffer would change.
  var refit = null;
  function refitSoon() {
    clearTimeout(refit);
    refit = setTimeout(function() {
      if (windowPart.hidden || !Module.resizeWindow) return;
      var size = chosen;
      if (!size) {
        var side = fittedSide();
        if (side < 1) return; // the size there is stays
        size = { width: side, height: side };
      }
      if (pixels(size.width) !== canvas.width || pixels(size.height) !== canvas.height ||
          size.width !== cssSize.width || size.height !== cssSize.height) {
        if (resizeTo(size)) showSize(size);
      }
    }, 250);
  }
  window.addEventListener('resize', refitSoon);
  // A zoom changes the pixel ratio with the view's size; a move to a screen of
  // another density changes only the ratio, which a query of it tells.
  var ratioQuery = null; // kept, or the engine may collect it with its listener
  function watchPixelRatio() {
    ratioQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratioQuery.addEventListener('change', function() {
      watchPixelRatio();
      refitSoon();
    }, { once: true });
  }
  watchPixelRatio();

  // --- The window keys' buttons, made from the program's table -------------
  // A button presses its key on the canvas: GLUT reads its key code there as
  // from a keyboard.
  function pressWindowKey(letter, event) {
    var code = letter.charCodeAt(0);
    ['keydown', 'keyup'].forEach(function(type) {
      var key = new KeyboardEvent(type, { key: letter.toLowerCase(), code: 'Key' + letter,
                                          bubbles: true, cancelable: true });
      Object.defineProperty(key, 'keyCode', { value: code }); // GLUT's; not settable otherwise
      Object.defineProperty(key, 'which', { value: code });
      canvas.dispatchEvent(key);
    });
    // A tap or a click gives the canvas the keyboard; Enter or Space on the
    // button leaves the focus there, to press it again.
    if (event.detail > 0) canvas.focus({ preventScroll: true });
  }
  function makeKeyButtons(table) {
    var group = document.getElementById('tipke');
    group.textContent = '';
    table.split('\n').forEach(function(line) {
      if (!line) return;
      var parts = line.split('\t');
      var letter = parts[0];
      keyWords[letter] = parts[1];
      var button = document.createElement('button');
      button.type = 'button';
      button.dataset.tipka = letter.toLowerCase();
      var kbd = document.createElement('kbd');
      kbd.textContent = letter;
      button.appendChild(kbd);
      button.appendChild(document.createTextNode(' ' + parts[1]));
      button.addEventListener('click', function(event) { pressWindowKey(letter, event); });
      group.appendChild(button);
    });
  }

  // --- The picture's name, and saving it -----------------------------------
  var values = [];
  function nameThePicture(shaftValues) {
    values = shaftValues.split('\t');
    canvas.setAttribute('aria-label', 'Model gredi s trapeznim navojem: velikost navoja ' + values[0] +
      ', dolžina ostalega dela ' + values[1] + ', korak ' + values[2] + ', število ovojev ' + values[3]);
  }
  // The drawing buffer is not kept after a picture is shown: it is read
  // right after the next picture is drawn, in the same task.
  var saveAfterDrawing = false;
  function savePicture() {
    var link = document.createElement('a');
    link.href = canvas.toDataURL('image/png');
    link.download = 'navojna-gred_' + values.join('_') + '.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
  }
  document.getElementById('shrani').addEventListener('click', function() {
    saveAfterDrawing = true;
    Module.redraw();
  });

  // --- The address of this shaft, and a new one -----------------------------
  // The lines as they were sent, one per line of ?odgovori=, and konec when
  // the input was ended: opened, it gives the same console and picture.
  function share() {
    var query = new URLSearchParams();
    query.set('odgovori', sentLines.join('\n'));
    if (inputEnded) query.set('konec', '');
    var address = location.href.replace(/[?#].*$/, '') + '?' + query.toString();
    try {
      history.replaceState(null, '', address);
    } catch (e) {
      // an address the engine will not change (a file, in some): the link still has it
    }
    var link = document.getElementById('povezava');
    link.href = address;
    link.textContent = address;
    document.getElementById('deli').hidden = false;
  }
  document.getElementById('znova').addEventListener('click', function() {
    location.assign(location.href.replace(/[?#].*$/, ''));
  });
  function dialogueOver() {
    document.getElementById('konec-dialoga').hidden = false;
  }

  function failed(text) {
    closeInput();
    show('message', '\n' + text + '\n');
    state(pageStates.failed);
    dialogueOver();
  }

  // Answers in the address, each line given to a read of its own, so that it
  // stands after its prompt as a typed one does.
  // The page's own parts of the window (the key buttons, the picture's name,
  // the address, the dialogue's end) and the state window, just after the
  // first picture: made before it, they cost WebKit some milliseconds of the
  // wait after the last answer.
  var afterFirstPicture = null;
  var query = new URLSearchParams(location.search);
  var linkLines = query.has('odgovori') ? query.get('odgovori').split('\n') : [];
  var linkEnds = query.has('konec');

  var Module = window.Module = {
    canvas: canvas,
    arguments: [],
    preRun: [function() { early.forEach(function(text) { Module.sendLine(text); }); }],
    // emscripten's own notes (the GL emulation's warning) are not the program's.
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    onOutput: show,
    onStdinWait: function() {
      // The load time ends here, in the browser's timeline (bench/web reads it).
      if (!performance.getEntriesByName('navojna-first-prompt').length) performance.mark('navojna-first-prompt');
      state(pageStates.waiting);
      if (linkLines.length) {
        var line = linkLines.shift();
        Promise.resolve().then(function() { sendLine(line); });
        return;
      }
      if (linkEnds && inputOpen) {
        Promise.resolve().then(endInput);
        return;
      }
      if (inputOpen && document.activeElement !== canvas) input.focus();
    },
    // The dialogue is over. The window's size (glutInitWindowSize), its keys
    // (a line per key: the letter, a tab, what it does) and the four values
    // (tab-separated) are the program's (src/page_glue/library_console.js).
    onWindowShown: function(width, height, keyTable, shaftValues) {
      closeInput();
      windowSide = Math.max(width, height);
      windowPart.style.setProperty('--stran', windowSide + 'px');
      windowPart.hidden = false;
      afterFirstPicture = function() {
        makeKeyButtons(keyTable);
        nameThePicture(shaftValues);
        share();
        dialogueOver();
        state(pageStates.window);
      };
      var side = fittedSide() || windowSide; // laid out once shown, if not yet
      setCssSize({ width: side, height: side });
      canvas.width = pixels(side); // the first reshape takes the canvas's size
      canvas.height = pixels(side);
      showSize(cssSize);
      if (landscapePhone.matches) windowPart.scrollIntoView({ block: 'start' });
      canvas.focus({ preventScroll: landscapePhone.matches });
      output.scrollTop = output.scrollHeight; // the layout may have changed the console's height
    },
    onFrameDrawn: function() {
      if (afterFirstPicture) {
        setTimeout(afterFirstPicture);
        afterFirstPicture = null;
      }
      if (saveAfterDrawing) {
        saveAfterDrawing = false;
        savePicture();
      }
      document.body.dataset.slike = String(Number(document.body.dataset.slike) + 1);
      sayChange();
    },
    onAbort: function(what) {
      if (Module.flushOutput) Module.flushOutput(); // what it wrote comes before the message
      var memory = /memory|alloc|OOM/i.test(String(what));
      failed(memory
        ? 'Program se je ustavil: brskalnik mu ni dal dovolj pomnilnika za ta model (' + what + ').'
        : 'Program se je ustavil: ' + what);
    }
  };

  function hasWebGL() {
    try {
      return !!document.createElement('canvas').getContext('webgl');
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL()) {
    document.getElementById('brez-webgl').hidden = false;
    failed('Ta brskalnik ne podpira WebGL, zato gredi ne more narisati.');
    return;
  }

  if (typeof WebAssembly !== 'object' || typeof DecompressionStream !== 'function') {
    failed('Ta brskalnik programa ne more zagnati: ne pozna WebAssembly. Odprite stran v ' +
           'novejšem brskalniku (Firefox, Chromium, Safari).');
    return;
  }

  // The program's parts from the page itself: nothing is fetched, so the page
  // works from a file, from any server and offline.
  function unpacked(id) {
    var text = atob(document.getElementById(id).textContent.trim());
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
  }
  var notStarted = function(why) {
    failed('Programa ni bilo mogoče zagnati: ' + why);
  };
  Module.instantiateWasm = function(imports, done) {
    unpacked('program-wasm').then(function(binary) {
      return WebAssembly.instantiate(binary, imports);
    }).then(function(result) {
      done(result.instance, result.module);
    }, function(error) {
      notStarted('brskalnik WebAssembly ni zagnal (' + error + ').');
    });
    return {};
  };
  unpacked('program-js').then(function(text) {
    var script = document.createElement('script');
    script.textContent = new TextDecoder().decode(text);
    document.body.appendChild(script);
  }, function(error) {
    notStarted('stran je poškodovana (' + error + ').');
  });
})();
