// The view tests run in a real GL context: one GLUT window, made the way the
// program makes it, with a display callback that counts redraws.

#include "gl_context.h"
#include "mesh/shaft_strips.h"
#include "support/dimensions.h"
#include "tools/wait_until.h"
#include "view/scene.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>

ShaftDimensions viewedShaft;
int fillCalls = 0;
GLint listModeDuringFill = 0;
int redrawCount = 0;

// The step that fills the shaft's list, as the program's: the strips of the
// record the test has set.
void fillTestList() {
    ++fillCalls;
    glGetIntegerv(GL_LIST_MODE, &listModeDuringFill);
    emitShaftStrips(viewedShaft);
}

namespace {

void countingDisplay() {
    ++redrawCount;
    drawScene();
}

} // namespace

int pumpEvents() {
    const int before = redrawCount;
    for (int i = 0; i < 5; ++i) {
        glutMainLoopEvent();
    }
    return redrawCount - before;
}

Picture readPicture() {
    glFinish();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Picture p;
    p.width = viewport[2];
    p.height = viewport[3];
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

Mat4 currentMatrix(GLenum which) {
    GLfloat m[16];
    glGetFloatv(which, m);
    Mat4 d;
    for (int i = 0; i < 16; ++i) {
        d[i] = m[i];
    }
    return d;
}

void expectNoGlError(const std::string& after) {
    for (int i = 0; i < 8; ++i) { // a context keeps at most a few error flags
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            return;
        }
        ADD_FAILURE() << "after " << after << ": GL error 0x" << std::hex << error;
    }
}

void expectMatrixNear(const Mat4& got, const Mat4& want, double tolerance,
                      const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " element " << i;
    }
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS(); // listing needs no display
    }
    glutInitWindowSize(500, 500);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH);
    glutCreateWindow("view test");
    // As in the program, the scene is set up before any callback: the view
    // fits viewedShaft from here on, and there is a list to draw.
    viewedShaft = dimensionsFor(20, 50, 5, 5);
    initScene(fillTestList, viewedShaft);
    glutDisplayFunc(countingDisplay);
    // Wait (up to 10 s) until the window is mapped and has been drawn once:
    // GLUT defers redraws of a window that is not yet visible.
    const bool drawn = waitUntil(
        [] {
            glutMainLoopEvent();
            return redrawCount > 0;
        },
        10000, 10);
    if (!drawn) {
        fprintf(stderr, "the test window was never drawn\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
