/*
 * Opens the GLUT window the GL programs draw in, reads pixels and matrices back from it, and turns
 * matrix mismatches and pending GL errors into test failures. openGlWindow comes first, since the
 * GL queries here need the context it makes current. matricesNear and expectMatrixNear share
 * elementNear, so both judge an element alike.
 */
#include "support/gl_window.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

void openGlWindow(int* argc, char** argv, unsigned int displayMode, const char* title) {
    glutInitWindowSize(glWindowSide, glWindowSide); // before glutInit, as the program asks it
    // glutInit reads -geometry from argv and may replace the size set above; were it called first,
    // that size would win over the option.
    glutInit(argc, argv);
    glutInitDisplayMode(displayMode);
    glutCreateWindow(title);
}

Picture readGlPicture(GLenum buffer) {
    glFinish();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Picture p;
    p.width = viewport[2];
    p.height = viewport[3];
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    // GL pads rows to 4 bytes by default: a row 5 pixels wide would take 16 bytes, not 15, and the
    // rows would overrun the buffer sized above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(buffer);
    glReadPixels(viewport[0], viewport[1], p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE,
                 p.rgb.data());
    return p;
}

Mat4 currentMatrix(GLenum which) {
    GLdouble m[16];
    glGetDoublev(which, m);
    Mat4 d;
    for (int i = 0; i < 16; ++i) {
        d[i] = m[i];
    }
    return d;
}

namespace {

// A NaN fails, since comparing it gives false. With tolerance 0.01 and relative 0.001, a want of
// 200 allows 0.21.
bool elementNear(double got, double want, double tolerance, double relative) {
    return std::fabs(got - want) <= tolerance + relative * std::fabs(want);
}

} // namespace

bool matricesNear(const Mat4& got, const Mat4& want, double tolerance, double relative) {
    for (int i = 0; i < 16; ++i) {
        if (!elementNear(got[i], want[i], tolerance, relative)) {
            return false;
        }
    }
    return true;
}

void expectMatrixNear(const Mat4& got, const Mat4& want, double tolerance, const std::string& what,
                      double relative) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(elementNear(got[i], want[i], tolerance, relative))
            << what << " element " << i << ": " << got[i] << ", want " << want[i];
    }
}

std::string glErrorName(GLenum error) {
    switch (error) {
    case GL_NO_ERROR:
        return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    }
    char number[16];
    snprintf(number, sizeof number, "0x%04X", error);
    return number;
}

void expectNoGlError(const std::string& after) {
    // Each glGetError call hands back one flag and clears it; the bound ends the loop should
    // errors keep coming.
    for (int i = 0; i < 8; ++i) { // a context keeps at most a few error flags
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            return;
        }
        ADD_FAILURE() << "after " << after << ": " << glErrorName(error);
    }
}
