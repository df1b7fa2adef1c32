#include "build_shaft.h"
#include "dialogue.h"
#include "keys.h"
#include "scene.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstring>

namespace {

// --help and --version answer without a display, before GLUT sees anything;
// every other argument is GLUT's. Returns true when one was answered.
bool answeredOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            printHelp(stdout);
            return true;
        }
        if (strcmp(argv[i], "--version") == 0) {
            printf("navojna-gred %s\n", NAVOJNA_VERSION);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredOption(argc, argv)) {
        return fflush(stdout) == 0 ? 0 : 1;
    }
    glutInitWindowSize(500, 500); // before glutInit, so -geometry overrides it
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH); // single-buffered RGBA with depth
    // GLUT shows a window as soon as it is created, and a window manager may
    // give it the keyboard. Asking first, with the display already open (so
    // that a missing display fails before the first prompt), keeps the
    // terminal the only thing that wants an answer, and the window appears,
    // focused, once there is a shaft to show.
    askShaftParameters(shaftDimensions);
    glutCreateWindow("Navojna gred");
    initScene(buildShaft, shaftDimensions); // compiles the shaft's list once
    glutReshapeFunc(reshapeView);
    glutKeyboardFunc(handleKey);
    glutDisplayFunc(drawScene);
    glutMainLoop(); // closing the window ends the process through exit()
    return 0;
}
