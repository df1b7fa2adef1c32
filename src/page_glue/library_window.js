// GLUT's window in the page, and the read of stdin that waits for it. A read
// of stdin cannot block in a browser: it suspends the program until the page
// sends a line. GLUT's window is the page's canvas, whose WebGL context is
// made while the dialogue waits, so that the picture follows the last answer
// at once; GLUT shows it when its event loop starts, as on a desktop, and the
// page hears of every finished picture. A browser without WebGL gets the
// dialogue and its report all the same, and no window; a context that the
// browser takes away is set up again when it comes back, with the same
// picture. Every call between the page and the program is in page_calls.json.

mergeInto(LibraryManager.library, {
  // stdin's reads suspend the program (Asyncify) while no line is there and
  // the input has not been ended; every other read is the file system's own.
  fd_read__deps: ['$SYSCALLS', '$FS', '$makeWindowContextWhileWaiting'],
  fd_read__sig: 'iiiii',
  fd_read: function(fd, iov, iovcnt, pnum) {
    function read() {
      try {
        var stream = SYSCALLS.getStreamFromFD(fd);
        var num = SYSCALLS.doReadv(stream, iov, iovcnt);
        {{{ makeSetValue('pnum', 0, 'num', 'i32') }}};
        return 0;
      } catch (e) {
        if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    if (fd !== 0) {
      return read();
    }
    // Every read of stdin goes through handleSleep, so that the same call is
    // seen again when the suspended program is rewound; with bytes there or
    // the input ended it answers at once and nothing is suspended.
    return Asyncify.handleSleep(function(wakeUp) {
      if (!Module['stdinMustWait']()) {
        wakeUp(read());
        return;
      }
      makeWindowContextWhileWaiting();
      Module['waitForStdin'](function() {
        // The resumed program runs on to glutMainLoop, whose 'unwind' (GLUT's
        // way of never returning) ends up here rather than in callMain.
        try {
          wakeUp(read());
        } catch (e) {
          if (e !== 'unwind') throw e;
        }
      });
    });
  },

  // Making the WebGL context and the emulation's state takes tens of
  // milliseconds, which the user would otherwise wait for after the last
  // answer. main has set the display mode before it asks, so the window's
  // context can be made now, once the prompt is painted; the canvas stays
  // hidden, and the program's glutCreateWindow later finds the context made.
  // Where the browser gives no WebGL the page is told so then, at the first
  // prompt, rather than only after the report.
  $makeWindowContextWhileWaiting__deps: ['$makeWindowContext'],
  $makeWindowContextWhileWaiting: function() {
    if (Module.ctx || Module['windowContextQueued']) return;
    Module['windowContextQueued'] = true;
    requestAnimationFrame(function() {
      setTimeout(function() {
        Module['windowContextQueued'] = false;
        if (Module.ctx || !Module['stdinMustWait']()) return;
        if (makeWindowContext()) Module['_warmUpDrawing'](); // its shaders compiled now (warm_up.cpp)
        else if (Module['onNoWebGL']) Module['onNoWebGL']();
      });
    });
  },

  // GLUT's glutCreateWindow, without the window's id: the context of the
  // display mode, made once (emscripten's Browser.createContext returns the
  // one it has). False where the browser gives no WebGL.
  $makeWindowContext__deps: ['$GLUT', '$Browser', '$keepTheContextThroughALoss'],
  $makeWindowContext: function() {
    if (Module.ctx) return true;
    // A WebKit with WebGL turned off lacks even its interface, which
    // emscripten's context asks for by name.
    if (typeof WebGLRenderingContext === 'undefined') return false;
    Module.ctx = Browser.createContext(Module['canvas'], true, true, {
      antialias: (GLUT.initDisplayMode & 0x0080 /*GLUT_MULTISAMPLE*/) != 0,
      depth: (GLUT.initDisplayMode & 0x0010 /*GLUT_DEPTH*/) != 0,
      stencil: (GLUT.initDisplayMode & 0x0020 /*GLUT_STENCIL*/) != 0,
      alpha: (GLUT.initDisplayMode & 0x0008 /*GLUT_ALPHA*/) != 0,
    });
    if (!Module.ctx) return false;
    keepTheContextThroughALoss();
    // A context lost as it was made, before its listener could hear of it.
    if (Module.ctx.isContextLost() && !Module['contextLost']) {
      Module['contextLost'] = true;
      if (Module['onContextLost']) Module['onContextLost']();
    }
    return true;
  },

  // Without WebGL there is no window: the page is told once the dialogue and
  // its report are written, and the program goes no further, as GLUT's main
  // loop never returns ('unwind'); no GL call is made without a context.
  glutCreateWindow__deps: ['$makeWindowContext'],
  glutCreateWindow__sig: 'ii',
  glutCreateWindow: function(name) {
    if (makeWindowContext()) return 1;
    Module['flushOutput']();
    if (Module['onNoWindow']) Module['onNoWindow']();
    throw 'unwind';
  },

  // A browser takes a WebGL context away when another program needs the GPU
  // or its driver is reset, and may give it back empty. While it is gone no
  // picture is drawn and the page says so; when it is back, the emulation's
  // GL objects are made anew (its shaders, compiled again at the next draw,
  // and its buffers), the program's fixed state, its list (from what the
  // list captured) and the viewport are set again (page_exports.cpp), and the
  // picture is drawn as it was: the view's matrices are the emulation's own,
  // which the loss does not touch. preventDefault tells the browser that the
  // page wants the context back.
  $keepTheContextThroughALoss__deps: ['$GL', 'glutPostRedisplay'], // GLImmediate comes with the emulation
  $keepTheContextThroughALoss: function() {
    var canvas = Module['canvas'];
    canvas.addEventListener('webglcontextlost', function(event) {
      event.preventDefault();
      if (Module['contextLost']) return; // seen already as it was made
      Module['contextLost'] = true;
      if (Module['onContextLost']) Module['onContextLost']();
    });
    canvas.addEventListener('webglcontextrestored', function() {
      var context = GL.currentContext;
      context.initExtensionsDone = false;
      GL.initExtensions(context);
      GLImmediate.rendererCache = GLImmediate.MapTreeLib.create();
      GLImmediate.currentRenderer = GLImmediate.lastRenderer = null;
      GLImmediate.lastArrayBuffer = GLImmediate.lastProgram = null;
      GLImmediate.lastStride = -1;
      GLImmediate.fixedFunctionProgram = null;
      GL.currProgram = 0;
      GL.currArrayBuffer = 0;
      GL.currElementArrayBuffer = 0;
      GL.generateTempBuffers(true, context);
      Module['contextLost'] = false;
      var drawsAgain = Module['_pageRestoreContext'](canvas.width, canvas.height);
      if (Module['onContextRestored']) Module['onContextRestored'](!!drawsAgain);
      _glutPostRedisplay();
    });
  },

  // GLUT's own, with the page told first, so that the canvas is visible and
  // sized before the first reshape and picture. The page gets the program's
  // window size (its glutInitWindowSize), its key table and the four values
  // (page_exports.cpp), and a redraw of the picture as it is, at the next
  // frame or, for a print whose copy of the picture is taken in the same
  // task, at once (false while the context is lost).
  glutMainLoop__deps: ['$GLUT', '$Browser', 'glutReshapeWindow', 'glutPostRedisplay'],
  glutMainLoop__sig: 'v',
  glutMainLoop: function() {
    Module['resizeWindow'] = function(width, height) {
      _glutReshapeWindow(width, height);
    };
    Module['redraw'] = _glutPostRedisplay;
    Module['drawNow'] = function() {
      if (Module['contextLost'] || !GLUT.displayFunc) return false;
      Browser.mainLoop.runIter(function() {
        {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
      });
      return true;
    };
    Module['flushOutput']();
    if (Module['onWindowShown']) {
      Module['onWindowShown'](GLUT.initWindowWidth, GLUT.initWindowHeight,
                              UTF8ToString(Module['_pageKeyButtons']()),
                              UTF8ToString(Module['_pageShaftValues']()));
    }
    _glutReshapeWindow(Module['canvas'].width, Module['canvas'].height);
    _glutPostRedisplay();
    throw 'unwind';
  },

  // GLUT's own, and then the page is told that a picture is finished.
  glutPostRedisplay__deps: ['$GLUT', '$Browser'],
  glutPostRedisplay__sig: 'v',
  glutPostRedisplay: function() {
    if (Module['contextLost']) return; // drawn when the context is back
    if (GLUT.displayFunc && !GLUT.requestedAnimationFrame) {
      GLUT.requestedAnimationFrame = true;
      Browser.requestAnimationFrame(function() {
        GLUT.requestedAnimationFrame = false;
        if (Module['contextLost']) return;
        Browser.mainLoop.runIter(function() {
          {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
        });
        if (Module['onFrameDrawn']) Module['onFrameDrawn']();
      });
    }
  },
});
