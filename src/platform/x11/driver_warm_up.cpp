#include "x11/driver_warm_up.h"
#include "mesh/shaft_strips.h"
#include "view/scene.h"
#include "x11/start_up.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <poll.h>

namespace {

Window hidden = 0; // the warm-up's window, until the real one has the context
Colormap hiddenColours = 0;

// Whether the input already holds something (answers, or its end): then no
// person is awaited. Nothing has been read from in yet, so its buffer is empty.
bool inputWaiting(FILE* in) {
    pollfd input{fileno(in), POLLIN, 0};
    return poll(&input, 1, 0) != 0;
}

int ignoreError(Display*, XErrorEvent*) {
    return 0; // a failed warm-up only leaves the first picture slower
}

// What freeglut asks of GLX for GLUT_DEPTH (fghChooseConfig), so that the first
// configuration that GLX offers is the one the window gets.
GLXFBConfig windowConfig(Display* display) {
    const int wanted[] = {GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1, GLX_DEPTH_SIZE, 1,
                          None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
    const GLXFBConfig first = configs != nullptr && count > 0 ? configs[0] : nullptr;
    if (configs != nullptr) {
        XFree(configs);
    }
    return first;
}

// A window as the real one will be made: the same configuration and size, so
// that the context's first binding sets the viewport and the scissor box as
// the window's would have. It is never mapped.
Window hiddenWindow(Display* display, GLXFBConfig config) {
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (visual == nullptr) {
        return 0;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attributes{};
    hiddenColours = attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    const int width = glutGet(GLUT_INIT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_INIT_WINDOW_HEIGHT);
    const Window window =
        XCreateWindow(display, root, 0, 0, width > 0 ? width : 1, height > 0 ? height : 1, 0,
                      visual->depth, InputOutput, visual->visual, CWColormap, &attributes);
    XFree(visual);
    return window;
}

// The window's first picture in small: its GL state and the sample shaft,
// drawn as it is given, in no list, so that the window's own list gets the
// name it would have had (GL does not give a deleted list's name again).
void drawTheSample() {
    setSceneState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    emitShaftStrips(sampleShaft()); // in the viewport and matrices the window's reshape sets anew
    glFinish();
}

} // namespace

void warmUpWhileTheFirstAnswerIsAwaited(FILE* in) {
    Display* display = glutConnection();
    if (display == nullptr || inputWaiting(in)) {
        return;
    }
    XErrorHandler before = XSetErrorHandler(ignoreError);
    const GLXFBConfig config = windowConfig(display);
    hidden = config != nullptr ? hiddenWindow(display, config) : 0;
    // Direct unless -indirect, as freeglut makes the window's own.
    const Bool direct = glutGet(GLUT_DIRECT_RENDERING) != GLUT_FORCE_INDIRECT_CONTEXT;
    GLXContext context = hidden != 0
                             ? glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, direct)
                             : nullptr;
    if (context != nullptr && glXMakeCurrent(display, hidden, context)) {
        glutSetOption(GLUT_RENDERING_CONTEXT, GLUT_USE_CURRENT_CONTEXT);
        if (!inputWaiting(in)) {
            drawTheSample();
        }
    } else if (context != nullptr) {
        glXDestroyContext(display, context);
    }
    XSync(display, False);
    XSetErrorHandler(before);
}

void endTheWarmUp() {
    Display* display = glutConnection();
    glutSetOption(GLUT_RENDERING_CONTEXT, GLUT_CREATE_NEW_CONTEXT);
    if (hidden != 0) {
        XDestroyWindow(display, hidden);
        XFreeColormap(display, hiddenColours);
        hidden = 0;
    }
}
