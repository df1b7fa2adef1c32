// The GL 1.1 entry points that emscripten's legacy GL emulation lacks (display
// lists, edge flags) or cannot draw (quad strips), and the two GLU calls that
// it gets wrong, under their GL names. Linked into the web build only: a
// native program has them from its libGL and libGLU.

#include "webgl_shim/display_lists.h"
#include "webgl_shim/glu_view.h"

#include <GL/glu.h>

GLuint glGenLists(GLsizei range) {
    return shimGenLists(range);
}

void glNewList(GLuint list, GLenum mode) {
    shimNewList(list, mode);
}

void glEndList() {
    shimEndList();
}

void glCallList(GLuint list) {
    shimCallList(list);
}

void glBegin(GLenum mode) {
    shimBegin(mode);
}

void glEnd() {
    shimEnd();
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    shimNormal3f(x, y, z);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    shimVertex3f(x, y, z);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    shimColor3f(red, green, blue);
}

void glEdgeFlag(GLboolean flag) {
    shimEdgeFlag(flag);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    multiplyPerspective(fovy, aspect, zNear, zFar);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    multiplyLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}
