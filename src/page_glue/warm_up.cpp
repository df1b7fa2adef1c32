// The browser compiles the GL emulation's shaders, and WebGL its program, at
// the first draw, which then takes some tens of milliseconds more than any
// later one. The page calls warmUpDrawing while the dialogue waits, once the
// window's context is made (library_console.js): the scene is set up and
// a small shaft drawn into the hidden canvas through the same calls, so that
// the first picture after the last answer finds them compiled. The program's
// own initScene then sets the same state again and compiles the real shaft
// into a list of its own; the small one is never drawn again.

#include "mesh/shaft_strips.h"
#include "record/shaft_dimensions.h"
#include "view/scene.h"

#include <emscripten/emscripten.h>

namespace {

ShaftDimensions sample; // fitted by reshapeView, which keeps its address

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void warmUpDrawing() {
    sample.threadSize = 20.0f;
    sample.restLength = 0.0;
    sample.pitch = 5.0f;
    sample.turnCount = 0.0f;
    deriveDimensions(sample);
    initScene(emitShaftStrips, sample);
    reshapeView(16, 16); // no redisplay yet: the program has no display callback
    drawScene();
}
