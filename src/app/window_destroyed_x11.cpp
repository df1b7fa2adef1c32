#include "window_destroyed.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <cstdio>
#include <unistd.h>

// freeglut reads the DestroyNotify of its window and ignores it, and from then
// on every picture it draws would fail on the window that is gone. Xlib's hook
// for turning wire events into XEvents (XESetWireToEvent) sees that event as
// soon as it arrives, before any error about the window: no polling, no GLUT
// call of its own. Handing the event on as the window manager's close message
// instead lets freeglut close as always, but its closing of the display, with
// errors about the gone window still on the way, can abort inside Xlib and
// Mesa. So the hook ends the process itself.

namespace {

Window watched = 0;
Bool (*convertDestroyNotify)(Display*, XEvent*, xEvent*) = nullptr;

// Runs inside Xlib, which may hold the display's lock: exit() would run the
// libraries' exit handlers, which may want the display again. So the output
// streams are flushed here, as exit() would, and the process ends at once.
Bool endWhenDestroyed(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = convertDestroyNotify(display, event, wire);
    if (keep && event->type == DestroyNotify && event->xdestroywindow.window == watched) {
        fflush(nullptr);
        _exit(0); // the status of a close by the window manager
    }
    return keep;
}

} // namespace

void endWhenTheWindowIsDestroyed() {
    Display* display = glXGetCurrentDisplay();
    watched = glXGetCurrentDrawable(); // freeglut draws straight into its window
    if (display != nullptr && watched != 0) {
        convertDestroyNotify = XESetWireToEvent(display, DestroyNotify, endWhenDestroyed);
    }
}
