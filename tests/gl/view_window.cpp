// The view tests' window and their main.

#include "view_window.h"

#include "mesh/shaft_strips.h"
#include "support/dimensions.h"
#include "tools/wait_until.h"
#include "view/scene.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>

ShaftDimensions viewedShaft;
int fillCalls = 0;
const ShaftDimensions* filledFrom = nullptr;
GLint listModeDuringFill = 0;
int redrawCount = 0;

// The step that fills the shaft's list, as the program's: the strips of the
// record it is handed.
void fillTestList(const ShaftDimensions& d) {
    ++fillCalls;
    filledFrom = &d;
    glGetIntegerv(GL_LIST_MODE, &listModeDuringFill);
    emitShaftStrips(d);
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

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS(); // listing needs no display
    }
    openGlWindow(&argc, argv, GLUT_DEPTH, "view test");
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
