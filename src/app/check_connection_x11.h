#pragma once

// Between the X11 parts of the start-up only: the connection that the check
// for a gone window manager opened (gone_window_manager.h), still open, or
// null where there is none.

#include <X11/Xlib.h>

Display* windowManagerCheckConnection();
