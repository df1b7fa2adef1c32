#pragma once

// A window manager that has ended without cleaning up (it crashed, or was
// killed) can leave _NET_SUPPORTING_WM_CHECK on the root window, naming its
// own window, which is gone. freeglut's glutInit reads that window's property
// to see whether a window manager runs, and dies of the BadWindow. The program
// then starts as where no window manager runs.
//
// Only X has the property. The start-up (start_up.h) calls this on the
// connection it opens for glutInit, before glutInit.

#include <X11/Xlib.h>

// Where the property names a window that no longer exists, it is removed, as a
// window manager that starts replaces it; one naming a live window is left
// alone.
void forgetAGoneWindowManager(Display* display);

// Whether the server has no window of that id (it answers BadWindow).
bool windowIsGone(Display* display, Window window);
