#pragma once

#include <GL/gl.h>

// The one display list holding the shaft, compiled once by initScene.
extern GLuint shaftList;

// Builds the shaft into the display list being compiled: runs the console
// dialogue and emits the strips. Supplied by the program that links the view.
void buildShaft();

// Sets the fixed GL state and compiles the shaft list; needs a current context.
void initScene();

// Display callback: clears and replays the shaft list.
void drawScene();

// Reshape callback: viewport, perspective, camera, and the fit that puts the
// middle of the thread at the view centre.
void reshapeView(int width, int height);
