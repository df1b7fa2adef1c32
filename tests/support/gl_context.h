#pragma once

#include "picture.h"
#include "projection.h"

#include <GL/gl.h>

extern int buildShaftCalls;
extern GLint listModeDuringBuild;
extern int redrawCount;

// Runs GLUT's event processing a few times; returns how many redraws it made.
int pumpEvents();
// The window's front buffer, at the size of the current viewport.
Picture readPicture();
Mat4 currentMatrix(GLenum which);
