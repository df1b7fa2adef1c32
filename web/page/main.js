'use strict';
/* global pageConsole, pageContext, pageGestures, pageKeys, pagePicture, pageProgram, pageSize, pageViewButtons */
// The page's listeners, then the program.
pageKeys.listen(); // before GLUT's own, so that the page's run first
pageConsole.listen();
pageSize.listen();
pageViewButtons.listen();
pageGestures.listen();
pagePicture.listen();
pageContext.listen();
pageProgram.start();
