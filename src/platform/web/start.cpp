// The program's moments in a browser (platform/platform.h). The page does
// what the desktops do before and while the dialogue (src/page_glue); here
// the program keeps for the page what the dialogue read.

#include "platform/platform.h"
#include "web/shown_shaft.h"

namespace {

ShaftDimensions shown{};
TypedAnswers shownTyped;

} // namespace

// The three streams are the page's console, which the runtime opens before
// main: they are never closed.
bool holdTheStandardStreams() {
    return true;
}

// GLUT has no display to choose and no connection to hold in a page.
void beforeGlutInit(int, char**) {}

// The page does it: once a read of stdin waits and the prompt is painted, it
// makes the window's context and has the first draw's shaders compiled
// (warmUpDrawing, src/page_glue), in a turn of the browser's own.
void whileTheFirstAnswerIsAwaited(FILE*) {}

void afterTheWindowIsCreated(const ShaftDimensions& shaft, const TypedAnswers& typed) {
    shown = shaft;
    shownTyped = typed;
}

const ShaftDimensions& shownShaft() {
    return shown;
}

const TypedAnswers& shownAnswers() {
    return shownTyped;
}
