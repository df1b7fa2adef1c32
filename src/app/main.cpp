#include "dialogue/dialogue.h"
#include "mesh/shaft_strips.h"
#include "options/options.h"
#include "platform/platform.h"
#include "view/key_handler.h"
#include "view/scene.h"

#include <GL/glut.h>

#include <cstdio>

namespace {

constexpr int windowSide = 500; // the window's width and height unless -geometry says

// The one record of the running program: the dialogue fills it, the strips
// are built from it, and the view fits it again on every resize.
ShaftDimensions shaftDimensions;

} // namespace

int main(int argc, char** argv) {
    if (!holdTheStandardStreams()) { // before anything opens a file
        return 1;
    }
    // --help and --version answer without a display, and an argument that is
    // neither ours nor GLUT's ends the program before GLUT sees the command line.
    const int answered = answerOwnOption(argc, argv, stdout, stderr);
    if (answered >= 0) {
        return answered;
    }
    if (const int refused = checkGlutOptions(argc, argv, windowSide, windowSide, stderr)) {
        return refused;
    }
    glutInitWindowSize(windowSide, windowSide); // before glutInit, so -geometry overrides it
    beforeGlutInit(argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH); // single-buffered RGBA with depth
    // GLUT shows a window as soon as it is created, and a window manager may
    // give it the keyboard. Asking first, with the display already open (so
    // that a missing display fails before the first prompt), keeps the
    // terminal the only thing that wants an answer, and the window appears,
    // focused, once there is a shaft to show.
    const TypedAnswers typed =
        askShaftParameters(shaftDimensions, stdin, stdout, stderr, whileTheFirstAnswerIsAwaited);
    glutCreateWindow("Navojna gred");
    afterTheWindowIsCreated(shaftDimensions, typed);
    initScene(emitShaftStrips, shaftDimensions); // compiles the shaft's list once
    glutReshapeFunc(reshapeView);
    glutKeyboardFunc(handleKey);
    glutDisplayFunc(drawScene);
    glutMainLoop(); // closing the window ends the process through exit()
    return 0;
}
