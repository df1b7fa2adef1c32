#pragma once

// Display lists for a GL that has none (WebGL under emscripten's legacy GL
// emulation): what a list receives while it is compiled is captured into
// vertex arrays of positions and normals (list_capture.h, without GL),
// uploaded into buffer objects a part at a time, and drawn from them at its
// call, through the GL's own fixed-function lighting (display_lists.cpp).
//
// The functions carry names of their own so that a native build can draw
// through them beside the driver's lists; gl_entry_points.cpp gives them the
// GL names in the web build.

#include <GL/gl.h>

// C names, so that a native test can build the mesh with its GL calls renamed
// to these (the renamed declarations of GL/gl.h are C ones).
extern "C" {

GLuint shimGenLists(GLsizei range);
void shimNewList(GLuint list, GLenum mode);
void shimEndList();
void shimCallList(GLuint list);

// Inside a list these are captured; outside one, a primitive is drawn at its
// glEnd, as immediate mode would. Modes that WebGL lacks are drawn as
// triangles (endPrimitive in list_capture.h).
void shimBegin(GLenum mode);
void shimEnd();
void shimNormal3f(GLfloat x, GLfloat y, GLfloat z);
void shimVertex3f(GLfloat x, GLfloat y, GLfloat z);

// Without GL_COLOR_MATERIAL the lit colour comes from the material alone, so a
// lit list would never show a captured colour; edge flags only matter for
// polygons drawn as lines. Both are taken and dropped.
void shimColor3f(GLfloat red, GLfloat green, GLfloat blue);
void shimEdgeFlag(GLboolean flag);

// For a context whose objects are gone (WebGL's, given back after it was
// lost): every list forgets its buffer objects, whose names were the lost
// context's, and draws nothing until it is compiled again. A list keeps no
// copy of its vertices for this; the program compiles again what it draws.
void shimForgetBuffers();

// Whether the list draws what was compiled into it: false for a list never
// compiled, one that ran out of memory, was compiled while the context was
// lost (its buffers refused), or forgot its buffers. A list of nothing draws.
bool shimListDraws(GLuint list);

} // extern "C"

// Whether a list or a primitive could not be kept for want of memory (it then
// draws nothing, and a note went to stderr).
bool shimRanOutOfMemory();
