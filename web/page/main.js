'use strict';
/* global pageConsole, pageContext, pageGestures, pageKeys, pagePicture, pagePrint, pageProgram, pageSize,
          pageViewButtons */
// The page's listeners, then the program.
pageKeys.listen(); // before GLUT's own, so that the page's run first
pageConsole.listen();
pageSize.listen();
pageViewButtons.listen();
pageGestures.listen();
pagePicture.listen();
pagePrint.listen();
pageContext.listen();
pageProgram.start();
