#pragma once

// A real GL context for the programs that draw in one: the view tests, the web
// layer's native test and the benchmarks. One GLUT window, made as the
// program makes its own, and what they read back from GL.

#include "support/mat4.h"
#include "tools/picture.h"

#include <GL/gl.h>

#include <string>

// The side of the program's window when no -geometry is given.
constexpr int glWindowSide = 500;

// Makes the one window, glWindowSide square, with GLUT's display mode (for
// example GLUT_DEPTH, the program's), and its context current. GLUT takes its
// options out of argc and argv, and ends the process when it finds no display.
void openGlWindow(int* argc, char** argv, unsigned int displayMode, const char* title);

// The current viewport of buffer (GL_FRONT or GL_BACK), once what was drawn
// has finished.
Picture readGlPicture(GLenum buffer);

// One of GL's matrices (GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX).
Mat4 currentMatrix(GLenum which);

// Whether every element of got lies within tolerance + relative * |want| of
// want's.
bool matricesNear(const Mat4& got, const Mat4& want, double tolerance, double relative = 0.0);
// The same, each element that does not named with what and its index.
void expectMatrixNear(const Mat4& got, const Mat4& want, double tolerance, const std::string& what,
                      double relative = 0.0);

// GL's name of an error code ("GL_INVALID_ENUM"), or its number in hex for
// one GL does not name.
std::string glErrorName(GLenum error);
// GL's error state is GL_NO_ERROR; otherwise every pending error is named,
// with after telling what ran before.
void expectNoGlError(const std::string& after);
