#pragma once

// A window destroyed by another program (xdotool windowclose, which calls
// XDestroyWindow) ends the process as a close by the window manager does:
// status 0, the report complete on stdout.
//
// Killing the client is another thing, and this does not change it: after
// xdotool windowkill (XKillClient, as xkill uses) the X server drops the
// program's connection, and Xlib ends the process with status 1 and "X
// connection to :0 broken (explicit kill or server shutdown)." on stderr. The
// report is complete on stdout then too, as it is printed before the window
// opens.
//
// Only X11 lets another client destroy the window; freeglut then keeps the
// process running without one.

// Watches the current GL context's window; call it once, after
// glutCreateWindow, before the event loop.
void endWhenTheWindowIsDestroyed();
