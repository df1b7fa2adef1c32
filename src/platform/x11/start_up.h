#pragma once

// The program's one X connection, from before glutInit to the end.
//
// Before glutInit the program has work of its own on the display: a gone
// window manager's check must be removed (gone_window_manager.h), or glutInit
// dies of it. That takes a connection, and an X server whose last client
// leaves resets itself: where the program is the server's only client, a
// connection closed just before glutInit opens its own leaves glutInit to
// connect during that reset, which fails ("failed to open display") or at
// best waits for it. So the start-up opens the display glutInit will open (the
// last -display's, as freeglut takes each in turn, else DISPLAY's) and holds
// the connection; glutInit asks Xlib for its display through XOpenDisplay, and
// gets this one. The server never sees the program without a connection, and
// what the program does on the display before and after glutInit (the check,
// the warm-up of driver_warm_up.h) is on the connection the window has.

#include <X11/Xlib.h>

// Call before glutInit, with the command line that it will see. Without a
// display it does nothing, and glutInit says what is wrong.
void openTheDisplayForGlut(int argc, char** argv);

// The connection glutInit took, for the X parts that draw or watch on it;
// null before glutInit, or where it opened another.
Display* glutConnection();
