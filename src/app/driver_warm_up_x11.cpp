#include "app/check_connection_x11.h"
#include "app/driver_warm_up.h"
#include "mesh/shaft_strips.h"
#include "record/shaft_dimensions.h"
#include "view/scene.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

ShaftDimensions sample; // one tenth of a turn of the default thread

int ignoreError(Display*, XErrorEvent*) {
    return 0; // a failed warm-up only leaves the first picture slower
}

// The GL state and a drawing of the window's first picture, on what is current.
void drawSample() {
    sample.threadSize = 20.0f;
    sample.restLength = 0.0;
    sample.pitch = 5.0f;
    sample.turnCount = 0.1f;
    deriveDimensions(sample);
    initScene(emitShaftStrips, sample); // the program's own initScene compiles its list anew
    glViewport(0, 0, 16, 16);
    drawScene();
    glFinish();
    glDeleteLists(shaftList, 1);
}

} // namespace

void warmUpTheDriver() {
    Display* display = windowManagerCheckConnection();
    if (display == nullptr) {
        return;
    }
    XErrorHandler before = XSetErrorHandler(ignoreError);
    // What GLUT_DEPTH asks of freeglut: RGBA, one buffer, a depth buffer.
    int wanted[] = {GLX_RGBA, GLX_DEPTH_SIZE, 1, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), wanted);
    if (visual != nullptr) {
        const Window root = RootWindow(display, visual->screen);
        XSetWindowAttributes attributes{};
        attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        const Window hidden = XCreateWindow(display, root, 0, 0, 16, 16, 0, visual->depth,
                                            InputOutput, visual->visual, CWColormap, &attributes);
        GLXContext context = glXCreateContext(display, visual, nullptr, True);
        if (context != nullptr && glXMakeCurrent(display, hidden, context)) {
            drawSample();
            glXMakeCurrent(display, None, nullptr);
        }
        if (context != nullptr) {
            glXDestroyContext(display, context);
        }
        XDestroyWindow(display, hidden);
        XFreeColormap(display, attributes.colormap);
        XFree(visual);
    }
    XSync(display, False);
    XSetErrorHandler(before);
}
