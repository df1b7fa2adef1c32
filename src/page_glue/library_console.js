// The calls between the page (web/page.js) and the program, all of them
// through emscripten's Module object:
//
//   the program calls the page's
//     onOutput(stream, text)  a run of stdout or stderr, decoded from
//                             Windows-1250 (console.pre.js)
//     onStdinWait()           a read of stdin waits for a line (console.pre.js)
//     onWindowShown(width, height, keyTable, shaftValues)
//                             the dialogue is over and the window is shown:
//                             glutInitWindowSize's size, the key table and the
//                             four values (glutMainLoop below)
//     onFrameDrawn()          a picture is finished (glutPostRedisplay below)
//   the page calls the program's
//     sendLine(text)          a line of input, sent to stdin with its line end
//     endInput()              the end of the input, as Ctrl-D (console.pre.js)
//     flushOutput()           the output held so far, handed over now, before
//                             the page says that the program stopped
//                             (console.pre.js)
//     resizeWindow(w, h)      the window's new size (glutMainLoop below)
//     redraw()                the picture drawn again as it is (glutMainLoop)
//
// Beside these the page uses only emscripten's own fields of Module: it sets
// canvas, arguments, preRun, print, printErr, onAbort and instantiateWasm
// (the WebAssembly unpacked from the page), and reads ctx, the canvas's WebGL
// context, to learn what size it can draw.
//
// Where the browser and a terminal differ for the program: a read of stdin
// waits for the page's input line instead of blocking, the window's WebGL
// context is made while the dialogue waits, the window is shown when the
// event loop starts, as GLUT shows it on a desktop, with what the page makes
// of the program's own (its window size, keys and values), and the page
// hears of every finished picture.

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
  // answer. main has set the display mode before it asks, so GLUT's own
  // glutCreateWindow can make it now, once the prompt is painted; the canvas
  // stays hidden, and the program's glutCreateWindow later finds the context
  // made (emscripten's Browser.createContext returns the one it has).
  $makeWindowContextWhileWaiting__deps: ['glutCreateWindow'],
  $makeWindowContextWhileWaiting: function() {
    if (Module.ctx || Module['windowContextQueued']) return;
    Module['windowContextQueued'] = true;
    requestAnimationFrame(function() {
      setTimeout(function() {
        Module['windowContextQueued'] = false;
        if (Module.ctx || !Module['stdinMustWait']()) return;
        _glutCreateWindow(0);
        if (Module.ctx) Module['_warmUpDrawing'](); // its shaders compiled now (warm_up.cpp)
      });
    });
  },

  // GLUT's own, with the page told first, so that the canvas is visible and
  // sized before the first reshape and picture. The page gets the program's
  // window size (its glutInitWindowSize), its key table and the four values
  // (page_exports.cpp), and a redraw of the picture as it is.
  glutMainLoop__deps: ['$GLUT', 'glutReshapeWindow', 'glutPostRedisplay'],
  glutMainLoop__sig: 'v',
  glutMainLoop: function() {
    Module['resizeWindow'] = function(width, height) {
      _glutReshapeWindow(width, height);
    };
    Module['redraw'] = _glutPostRedisplay;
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
    if (GLUT.displayFunc && !GLUT.requestedAnimationFrame) {
      GLUT.requestedAnimationFrame = true;
      Browser.requestAnimationFrame(function() {
        GLUT.requestedAnimationFrame = false;
        Browser.mainLoop.runIter(function() {
          {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
        });
        if (Module['onFrameDrawn']) Module['onFrameDrawn']();
      });
    }
  },
});
