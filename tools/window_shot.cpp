// window-shot TITLE FILE.ppm [TIMEOUT_SECONDS]
// Waits until the window titled TITLE has been drawn (its corner shows the
// blue background), writes its picture as a binary PPM and asks it to close.
// Exits 1 when the window did not appear or was not drawn in time.

#include "xwindow.h"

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
    Picture picture;
    Window window = 0;
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        window = findWindowByTitle(display, argv[1]);
        if (window) {
            moveIntoView(display, window);
            picture = grabWindow(display, window);
            if (isDrawn(picture)) {
                break;
            }
        }
        picture = Picture{};
        sleepMs(100);
    }
    if (picture.width == 0) {
        fprintf(stderr, "window-shot: no drawn window \"%s\"\n", argv[1]);
        return 1;
    }
    sleepMs(300); // let the frame finish, then take it again
    picture = grabWindow(display, window);
    FILE* out = fopen(argv[2], "wb");
    if (out == nullptr) {
        perror(argv[2]);
        return 1;
    }
    fprintf(out, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (int y = picture.height - 1; y >= 0; --y) {
        fwrite(&picture.rgb[3 * static_cast<std::size_t>(y) * picture.width], 3,
               static_cast<std::size_t>(picture.width), out);
    }
    fclose(out);
    requestClose(display, window);
    XCloseDisplay(display);
    return 0;
}
