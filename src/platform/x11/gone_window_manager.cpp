#include "x11/gone_window_manager.h"

#include <X11/Xatom.h>

namespace {

bool badWindow = false;

int noteBadWindow(Display*, XErrorEvent* error) {
    badWindow = badWindow || error->error_code == BadWindow;
    return 0;
}

// The one window that property names on the root, as freeglut reads it; 0
// for none.
Window namedWindow(Display* display, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        named = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}

} // namespace

bool windowIsGone(Display* display, Window window) {
    badWindow = false;
    XErrorHandler before = XSetErrorHandler(noteBadWindow);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    XSetErrorHandler(before);
    return badWindow;
}

void forgetAGoneWindowManager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        // No window manager can start between the look and the removal.
        XGrabServer(display);
        const Window named = namedWindow(display, check);
        if (named != 0 && windowIsGone(display, named)) {
            XDeleteProperty(display, DefaultRootWindow(display), check);
        }
        XUngrabServer(display);
        XFlush(display);
    }
}
