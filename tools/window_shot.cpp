// window-shot TITLE FILE.ppm [TIMEOUT_SECONDS]
// Waits until the window titled TITLE has been drawn (its corner shows the
// blue background) and its picture holds still, asks it to close and writes
// the picture as a binary PPM. Exits 1 when the window did not appear or was
// not drawn in time.

#include "tools/xwindow.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: window-shot TITLE FILE.ppm [TIMEOUT_SECONDS]\n");
        return 2;
    }
    const int timeoutMs = argc > 3 ? atoi(argv[3]) * 1000 : 600 * 1000;
    Display* display = openDisplay();
    if (display == nullptr) {
        fprintf(stderr, "window-shot: no X display\n");
        return 1;
    }
    // The frame is finished once two grabs in a row agree. A grab that comes
    // back empty (the window is gone or not mapped) is never written out.
    Picture picture;
    if (const Window window = waitForWindow(display, argv[1], timeoutMs)) {
        moveIntoView(display, window);
        picture = waitForSettledPicture(display, window, isDrawn, timeoutMs);
        if (!picture.rgb.empty()) {
            requestClose(display, window);
        }
    }
    if (picture.width == 0 || picture.height == 0 || picture.rgb.empty()) {
        fprintf(stderr, "window-shot: no finished picture of a window \"%s\"\n", argv[1]);
        return 1;
    }
    const bool written = writePpm(argv[2], picture);
    XCloseDisplay(display);
    return written ? 0 : 1;
}
