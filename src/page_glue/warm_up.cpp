// The browser compiles the GL emulation's shaders, and WebGL its program, at
// the first draw, which then takes some tens of milliseconds more than any
// later one. The page calls warmUpDrawing while the dialogue waits, once the
// window's context is made (library_window.js): the scene is set up and a
// small shaft (sampleShaft) drawn into the hidden canvas through the same
// calls, so that the first picture after the last answer finds them compiled.
// The program's own initScene then sets the same state again and compiles the
// real shaft into a list of its own; the small one is never drawn again.

#include "mesh/shaft_strips.h"
#include "view/scene.h"

extern "C" void warmUpDrawing() {
    initScene(emitShaftStrips, sampleShaft()); // the X warm-up's shaft too
    reshapeView(16, 16); // no redisplay yet: the program has no display callback
    drawScene();
}
