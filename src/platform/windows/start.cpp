// The program's moments on Windows (platform/platform.h). Only DISPLAY needs
// care: the rest of what X needs has no counterpart here, as each comment
// says.

#include "platform/platform.h"

#include <cstdlib>

// Where a standard handle is missing (a launcher passed none), the C runtime
// leaves the descriptor and the stream without a file, gives that number to no
// other file, ends reads at once and drops what is written, as the null
// device would. (freopen could not open such a stream on NUL anyway: Wine's
// runtime refuses it.) Nothing to do.
bool holdTheStandardStreams() {
    return true;
}

// freeglut for Windows takes -display, else DISPLAY, for the name of a
// display device: an X server for Windows (or Wine) that has set DISPLAY for
// the user would make it fail to open that device and print two lines of
// warning before the first prompt. The program hides DISPLAY from GLUT; a
// -display given on the command line still reaches it.
void beforeGlutInit(int, char**) {
    _putenv("DISPLAY="); // removes it from the C runtime's environment
}

// The warm-up is X's (a GLX context made on the connection that the window
// will have): here the window makes its context at glutCreateWindow.
void whileTheFirstAnswerIsAwaited(FILE*) {}

// Only the window's own thread can destroy it, and GLUT ends the process
// when it goes: nothing to watch.
void afterTheWindowIsCreated(const ShaftDimensions&, const TypedAnswers&) {}
