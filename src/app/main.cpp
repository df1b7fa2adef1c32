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
    glutCreateWindow("Navojna gred");
    initScene(); // the console dialogue runs in here
    glutReshapeFunc(reshapeView);
    glutKeyboardFunc(handleKey);
    glutDisplayFunc(drawScene);
    glutMainLoop(); // closing the window ends the process through exit()
    return 0;
}
