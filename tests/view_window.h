#pragma once

#include "record/shaft_dimensions.h"
#include "support/projection.h"
#include "tools/picture.h"

#include <GL/gl.h>

#include <string>

// The record the view fits (initScene was handed it), and the stand-in for the
// program's list-filling step, which emits its strips and notes the list mode.
extern ShaftDimensions viewedShaft;
void fillTestList();
extern int fillCalls;
extern GLint listModeDuringFill;
extern int redrawCount;

// Runs GLUT's event processing a few times; returns how many redraws it made.
int pumpEvents();
// The window's front buffer, at the size of the current viewport.
Picture readPicture();
Mat4 currentMatrix(GLenum which);
// GL's error state is GL_NO_ERROR; otherwise every pending error is named,
// with after telling what ran before.
void expectNoGlError(const std::string& after);
// Element by element, each failure named with what and the element's index.
void expectMatrixNear(const Mat4& got, const Mat4& want, double tolerance, const std::string& what);
