#pragma once

// gluPerspective and gluLookAt as GLU defines them: each multiplies the current
// matrix. The emulation's own pair replaces it instead, and its gluLookAt reads
// its arguments in the wrong order, so the web build takes these.

#include <GL/gl.h>

void multiplyPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void multiplyLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
                    GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
