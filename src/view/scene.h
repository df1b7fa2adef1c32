#pragma once

#include "record/shaft_dimensions.h"

#include <GL/gl.h>

// The one display list holding the shaft, compiled once by initScene.
extern GLuint shaftList;

// Sets the fixed GL state that initScene sets: the clear colour, the material,
// light and depth test. Needs a current context: also one that has to be set
// up again, as a browser's WebGL context given back after it was lost.
void setSceneState();

// Sets the fixed GL state and compiles the shaft list; needs a current context.
// fillList emits the shaft of fitted into the list while it is open (the
// program hands it emitShaftStrips). Every resize fits the view to fitted
// again, so the record must outlive the window.
void initScene(void (*fillList)(const ShaftDimensions&), const ShaftDimensions& fitted);

// Compiles the shaft list again as initScene compiled it, from the same fill
// and record, for a context whose objects are gone (a browser's WebGL context
// given back after it was lost). Nothing before initScene.
void compileShaftListAgain();

// The shaft that the warm-ups draw before the window's first picture: a tenth
// of a turn of the default thread, small and lit as the real one, so that the
// driver has compiled what that picture needs. A record the view may fit: it
// lasts as long as the process.
const ShaftDimensions& sampleShaft();

// Display callback: clears and replays the shaft list.
void drawScene();

// Reshape callback: viewport, perspective, camera, and the fit that puts the
// middle of the thread at the view centre.
void reshapeView(int width, int height);
