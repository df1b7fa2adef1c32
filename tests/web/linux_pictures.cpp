// linux-pictures PROGRAM ANSWERS FOLDER KEYS [ARGUMENT...]
// The Linux program's pictures that the browser's must match: runs PROGRAM
// (with the ARGUMENTs, -geometry 390x390 say) in the X server of DISPLAY,
// answers the dialogue with ANSWERS and a line end,
// and writes FOLDER/first.ppm (the first picture), FOLDER/key-N.ppm after the
// N-th key of KEYS (letters, pressed one after the other, from 1) and
// FOLDER/resized.ppm after a resize to 400 x 300. Each picture is taken once
// it has changed and two grabs in a row agree; every wait has a deadline.
// Exits 1 when something did not happen in time.

#include "support/viewer_process.h"
#include "tools/xwindow.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int waitMs = 30000;

// The window's picture once it satisfies wanted and a second grab agrees;
// an empty picture when that does not happen within waitMs.
Picture settledPicture(Display* display, Window window,
                       const std::function<bool(const Picture&)>& wanted) {
    return waitForSettledPicture(display, window, wanted, waitMs);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: linux-pictures PROGRAM ANSWERS FOLDER KEYS [ARGUMENT...]\n");
        return 2;
    }
    const std::string folder = argv[3];
    Display* display = openDisplay();
    if (display == nullptr) {
        fprintf(stderr, "linux-pictures: no X display\n");
        return 1;
    }
    std::vector<std::string> command{argv[1]};
    command.insert(command.end(), argv + 5, argv + argc);
    ViewerProcess program = startProgram(command);
    writeInput(program, std::string(argv[2]) + "\n");

    int status = 1;
    const Window window = waitForWindow(display, "Navojna gred", waitMs);
    if (window != 0) {
        moveIntoView(display, window);
        Picture last = settledPicture(display, window, isDrawn);
        bool saved = last.width > 0 && writePpm((folder + "/first.ppm").c_str(), last);
        const std::string keys = argv[4];
        for (std::size_t i = 0; saved && i < keys.size(); ++i) {
            const char key[2] = {keys[i], '\0'};
            pressKey(display, window, key);
            const Picture before = last;
            last = settledPicture(display, window, [&](const Picture& p) {
                return isDrawn(p) && p.rgb != before.rgb;
            });
            saved = last.width > 0 &&
                    writePpm((folder + "/key-" + std::to_string(i + 1) + ".ppm").c_str(), last);
            if (!saved) {
                fprintf(stderr, "linux-pictures: no new picture after the key %s\n", key);
            }
        }
        if (saved) {
            resizeWindow(display, window, 400, 300);
            last = settledPicture(display, window, [](const Picture& p) {
                return p.width == 400 && p.height == 300 && isDrawn(p);
            });
            saved = last.width > 0 && writePpm((folder + "/resized.ppm").c_str(), last);
        }
        if (saved) {
            status = 0;
        } else {
            fprintf(stderr, "linux-pictures: a picture did not come\n");
        }
        requestClose(display, window);
    } else {
        fprintf(stderr, "linux-pictures: no window\n");
    }
    closeInput(program);
    if (waitForExit(program, 5000) == -1) {
        stopViewer(program);
    }
    XCloseDisplay(display);
    return status;
}
