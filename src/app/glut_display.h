#pragma once

// Which display GLUT opens. On X, freeglut takes -display, else DISPLAY, as
// the X server's name, as always. freeglut for Windows takes them for the name
// of a display device: an X server for Windows (or Wine) that has set DISPLAY
// for the user would make it fail to open that device and print two lines of
// warning before the first prompt. There the program hides DISPLAY from
// GLUT; a -display given on the command line still reaches it.

#if defined(_WIN32)
#include <cstdlib>

// Call before glutInit.
inline void chooseGlutDisplay() {
    _putenv("DISPLAY="); // removes it from the C runtime's environment
}
#else
inline void chooseGlutDisplay() {}
#endif
