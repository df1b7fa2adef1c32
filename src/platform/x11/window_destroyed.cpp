#include "x11/window_destroyed.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// freeglut reads the DestroyNotify of its window and ignores it, and from then
// on every picture it draws would fail on the window that is gone. Xlib's hook
// for turning wire events into XEvents (XESetWireToEvent) sees that event as
// soon as it arrives, before any error about the window: no polling, no GLUT
// call of its own. Handing the event on as the window manager's close message
// instead lets freeglut close as always, but its closing of the display, with
// errors about the gone window still on the way, can abort inside Xlib and
// Mesa. So the hook ends the process itself.
//
// freeglut's own close destroys the window too: once the window manager has
// asked for a close, the DestroyNotify that follows is that one, and freeglut
// ends the process as always. So does a process on its way out for any other
// reason: exit() runs freeglut's clean-up, which destroys the window, and
// freeglut's error path does the same before it exits; both then close the
// display. A destroy seen then is the program's own, and the status it is
// ending with stays.

namespace {

Window watched = 0;
Atom deleteWindow = 0;
bool closing = false; // the window manager asked for a close
bool exiting = false; // exit() has been called
Bool (*convertDestroyNotify)(Display*, XEvent*, xEvent*) = nullptr;
Bool (*convertClientMessage)(Display*, XEvent*, xEvent*) = nullptr;

// Both run inside Xlib, which may hold the display's lock: exit() would run
// the libraries' exit handlers, which may want the display again. So the
// output streams are flushed here, as exit() would, and the process ends at
// once.
Bool endWhenDestroyed(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = convertDestroyNotify(display, event, wire);
    // The window manager's close, exit(), or the program closing its display.
    const bool ownDestroy = closing || exiting || (display->flags & XlibDisplayClosing) != 0;
    if (keep && !ownDestroy && event->type == DestroyNotify &&
        event->xdestroywindow.window == watched) {
        fflush(nullptr);
        _exit(0); // the status of a close by the window manager
    }
    return keep;
}

// The close request as freeglut knows it: WM_DELETE_WINDOW for its window.
Bool noteCloseRequest(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = convertClientMessage(display, event, wire);
    if (keep && event->type == ClientMessage && event->xclient.window == watched &&
        event->xclient.format == 32 &&
        static_cast<Atom>(event->xclient.data.l[0]) == deleteWindow) {
        closing = true;
    }
    return keep;
}

} // namespace

void endWhenTheWindowIsDestroyed() {
    Display* display = glXGetCurrentDisplay();
    watched = glXGetCurrentDrawable(); // freeglut draws straight into its window
    if (display != nullptr && watched != 0) {
        // After glutInit's own handler, so that this one runs before it.
        atexit([] { exiting = true; });
        deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        convertDestroyNotify = XESetWireToEvent(display, DestroyNotify, endWhenDestroyed);
        convertClientMessage = XESetWireToEvent(display, ClientMessage, noteCloseRequest);
    }
}
