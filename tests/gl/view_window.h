#pragma once

// The view tests' one window (view_window.cpp, which holds their main): made
// the way the program makes it, with a display callback that counts redraws.

#include "record/shaft_dimensions.h"
#include "support/gl_window.h"

#include <GL/gl.h>

// The record the view fits (initScene was handed it), and the stand-in for the
// program's list-filling step, emitShaftStrips: it emits the strips of the
// record it is given and notes the list mode and that record.
extern ShaftDimensions viewedShaft;
void fillTestList(const ShaftDimensions& d);
extern const ShaftDimensions* filledFrom;
extern int fillCalls;
extern GLint listModeDuringFill;
extern int redrawCount;

// Runs GLUT's event processing a few times; returns how many redraws it made.
// The window is single-buffered, as the program's: its pictures are read from
// GL_FRONT.
int pumpEvents();
