#pragma once

// A window manager that has ended without cleaning up (it crashed, or was
// killed) can leave _NET_SUPPORTING_WM_CHECK on the root window, naming its
// own window, which is gone. freeglut's glutInit reads that window's property
// to see whether a window manager runs, and dies of the BadWindow. The program
// then starts as where no window manager runs.
//
// Only X has the property; CMake compiles the X11 handling, and defines
// NAVOJNA_X11, where the program runs on X.

#if defined(NAVOJNA_X11)
// Call before glutInit, with the command line that it will see (for -display).
// Where the property names a window that no longer exists, it is removed, as a
// window manager that starts replaces it; one naming a live window is left
// alone. Without a display it does nothing, and glutInit says what is wrong.
void forgetAGoneWindowManager(int argc, char** argv);

// Call once glutInit has returned. The check's connection stays open until
// then: an X server whose last client leaves resets itself, and where the
// program is its only client a connection made by glutInit during that reset
// would fail ("failed to open display"), or at best wait for it. The driver's
// warm-up draws through it before (driver_warm_up.h).
void endTheWindowManagerCheck();
#else
inline void forgetAGoneWindowManager(int, char**) {}
inline void endTheWindowManagerCheck() {}
#endif
