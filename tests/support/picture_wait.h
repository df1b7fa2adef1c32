#pragma once

// Waiting for a window of another process to show a finished picture.

// GoogleTest before Xlib: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "tools/xwindow.h"

#include <functional>

// Polls the window until two grabs in a row agree (the frame is finished) and
// satisfy test; an empty picture when that does not happen within timeoutMs.
// An empty grab is never given to test. When the grabs were still coming back
// empty at the deadline, the window could not be read at all (it is gone, or
// not mapped), and that is a test failure of its own, not a picture that
// merely failed test.
inline Picture waitForPicture(Display* display, Window window,
                              const std::function<bool(const Picture&)>& test, int timeoutMs) {
    bool emptyGrab = false;
    Picture p = waitForSettledPicture(display, window, test, timeoutMs, &emptyGrab);
    if (p.rgb.empty() && emptyGrab) {
        ADD_FAILURE() << "the window 0x" << std::hex << window << std::dec
                      << " could not be read: it is gone or not mapped";
    }
    return p;
}
