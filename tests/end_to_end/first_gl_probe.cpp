// Preloaded into the program by a test (LD_PRELOAD): when the program first
// makes anything of GL, and what it had written by then. Its first call to
// GLX for a configuration, a visual, a context or a current context, from the
// program's own code or from freeglut's, writes one line on stderr: the call's
// name and how many bytes stood on stdout then (a pipe that the test leaves
// unread until the window is there, so that every byte written is still in
// it). Each call is then passed on to GLX's own.

#include <GL/glx.h>
#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cstdio>

namespace {

bool noted = false;

void noteTheFirst(const char* call) {
    if (noted) {
        return;
    }
    noted = true;
    int onStdout = -1;
    ioctl(1, FIONREAD, &onStdout);
    fprintf(stderr, "the first GL call, %s, with %d bytes on stdout\n", call, onStdout);
}

template <typename Function> Function glxOwn(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

GLXFBConfig* glXChooseFBConfig(Display* display, int screen, const int* wanted, int* count) {
    noteTheFirst("glXChooseFBConfig");
    static auto own = glxOwn<decltype(&glXChooseFBConfig)>("glXChooseFBConfig");
    return own(display, screen, wanted, count);
}

GLXFBConfig* glXGetFBConfigs(Display* display, int screen, int* count) {
    noteTheFirst("glXGetFBConfigs");
    static auto own = glxOwn<decltype(&glXGetFBConfigs)>("glXGetFBConfigs");
    return own(display, screen, count);
}

XVisualInfo* glXChooseVisual(Display* display, int screen, int* wanted) {
    noteTheFirst("glXChooseVisual");
    static auto own = glxOwn<decltype(&glXChooseVisual)>("glXChooseVisual");
    return own(display, screen, wanted);
}

GLXContext glXCreateNewContext(Display* display, GLXFBConfig config, int type, GLXContext shared,
                               Bool direct) {
    noteTheFirst("glXCreateNewContext");
    static auto own = glxOwn<decltype(&glXCreateNewContext)>("glXCreateNewContext");
    return own(display, config, type, shared, direct);
}

GLXContext glXCreateContext(Display* display, XVisualInfo* visual, GLXContext shared, Bool direct) {
    noteTheFirst("glXCreateContext");
    static auto own = glxOwn<decltype(&glXCreateContext)>("glXCreateContext");
    return own(display, visual, shared, direct);
}

Bool glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context) {
    noteTheFirst("glXMakeCurrent");
    static auto own = glxOwn<decltype(&glXMakeCurrent)>("glXMakeCurrent");
    return own(display, drawable, context);
}

Bool glXMakeContextCurrent(Display* display, GLXDrawable draw, GLXDrawable read,
                           GLXContext context) {
    noteTheFirst("glXMakeContextCurrent");
    static auto own = glxOwn<decltype(&glXMakeContextCurrent)>("glXMakeContextCurrent");
    return own(display, draw, read, context);
}

} // extern "C"
