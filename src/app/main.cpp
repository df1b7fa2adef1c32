#include "app/glut_display.h"
#include "app/large_blocks.h"
#include "app/own_streams.h"
#include "app/shaft_record.h"
#include "dialogue/dialogue.h"
#include "mesh/shaft_strips.h"
#include "options/options.h"
#include "view/key_handler.h"
#include "view/scene.h"
#include "x11/driver_warm_up.h"
#include "x11/start_up.h"
#include "x11/window_destroyed.h"

#include <GL/glut.h>

#include <cstdio>

namespace {

constexpr int windowSide = 500; // the window's width and height unless -geometry says

} // namespace

ShaftDimensions shaftDimensions;
TypedAnswers typedAnswers;

int main(int argc, char** argv) {
    // A closed stdin, stdout or stderr would be the next file opened: the X
    // connection, say, where the prompts would then go.
    if (!openClosedStreamsOnTheNullDevice()) {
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
    keepLargeBlocksOnTheHeap();                 // a large shaft's list built alike every time
    glutInitWindowSize(windowSide, windowSide); // before glutInit, so -geometry overrides it
    chooseGlutDisplay();                        // DISPLAY names no display device on Windows
    openTheDisplayForGlut(argc, argv); // cleared of a gone window manager, held for glutInit (X)
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH); // single-buffered RGBA with depth
    // GLUT shows a window as soon as it is created, and a window manager may
    // give it the keyboard. Asking first, with the display already open (so
    // that a missing display fails before the first prompt), keeps the
    // terminal the only thing that wants an answer, and the window appears,
    // focused, once there is a shaft to show. While a person types, the
    // window's context is made and warmed (X only).
    typedAnswers = askShaftParameters(shaftDimensions, stdin, stdout, stderr,
                                      warmUpWhileTheFirstAnswerIsAwaited);
    glutCreateWindow("Navojna gred"); // on the warmed context where there is one
    endTheWarmUp();
    endWhenTheWindowIsDestroyed();               // by another client: as if closed (X only)
    initScene(emitShaftStrips, shaftDimensions); // compiles the shaft's list once
    glutReshapeFunc(reshapeView);
    glutKeyboardFunc(handleKey);
    glutDisplayFunc(drawScene);
    glutMainLoop(); // closing the window ends the process through exit()
    return 0;
}
