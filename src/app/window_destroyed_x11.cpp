#include "window_destroyed.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

// freeglut reads the DestroyNotify of its window and ignores it. So that it
// needs no polling and no GLUT call of its own, Xlib's hook for turning wire
// events into XEvents (XESetWireToEvent) turns that DestroyNotify into the
// WM_DELETE_WINDOW message of a window manager's close, and freeglut closes
// and exits as it always does. Its close then destroys the window again and
// GLX may complain of the drawable: errors about the window that is gone are
// ignored, every other one goes to the handler that was there before.

namespace {

Window watched = 0;
Atom protocols = 0;
Atom deleteWindow = 0;
bool gone = false;
Bool (*convertDestroyNotify)(Display*, XEvent*, xEvent*) = nullptr;
int (*earlierErrorHandler)(Display*, XErrorEvent*) = nullptr;

// Runs inside Xlib, which may hold the display's lock: it calls no Xlib
// function, it only rewrites the event.
Bool closeWhenDestroyed(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = convertDestroyNotify(display, event, wire);
    if (keep && event->type == DestroyNotify && event->xdestroywindow.window == watched) {
        gone = true;
        const XAnyEvent any = event->xany;
        event->xclient = XClientMessageEvent{};
        event->xclient.type = ClientMessage;
        event->xclient.serial = any.serial;
        event->xclient.send_event = any.send_event;
        event->xclient.display = display;
        event->xclient.window = watched;
        event->xclient.message_type = protocols;
        event->xclient.format = 32;
        event->xclient.data.l[0] = static_cast<long>(deleteWindow);
        event->xclient.data.l[1] = CurrentTime;
    }
    return keep;
}

int ignoreTheGoneWindow(Display* display, XErrorEvent* error) {
    if (gone && error->resourceid == watched) {
        return 0;
    }
    return earlierErrorHandler ? earlierErrorHandler(display, error) : 0;
}

} // namespace

void endWhenTheWindowIsDestroyed() {
    Display* display = glXGetCurrentDisplay();
    watched = glXGetCurrentDrawable(); // freeglut draws straight into its window
    if (display == nullptr || watched == 0) {
        return;
    }
    protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    earlierErrorHandler = XSetErrorHandler(ignoreTheGoneWindow);
    convertDestroyNotify = XESetWireToEvent(display, DestroyNotify, closeWhenDestroyed);
}
