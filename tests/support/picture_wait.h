#pragma once

// Waiting for a window of another process to show a finished picture.

#include "xwindow.h"

#include <chrono>
#include <functional>

// Polls the window until two grabs in a row agree (the frame is finished) and
// satisfy test; an empty picture when that does not happen within timeoutMs.
inline Picture waitForPicture(Display* display, Window window,
                              const std::function<bool(const Picture&)>& test, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Picture last;
    while (std::chrono::steady_clock::now() < deadline) {
        Picture p = grabWindow(display, window);
        if (p.width > 0 && p.width == last.width && p.height == last.height && p.rgb == last.rgb &&
            test(p)) {
            return p;
        }
        last = std::move(p);
        sleepMs(50);
    }
    return {};
}
