// first-frame ANSWERS PROGRAM [ARGS...]
// Starts PROGRAM, waits until it reads its stdin, writes ANSWERS and a line
// end there, and measures the time from that write to the first finished
// frame of its window "Navojna gred" (the window's corner shows the blue
// background). Then it closes the window and prints:
// seconds-to-first-frame peak-RSS-in-KiB seconds-from-start-to-waiting, the
// last the time from the start of the process until it waits for its answers
// (what the program does before its first prompt). Each wait has a deadline;
// a missed one ends it with status 1.

#include "support/viewer_process.h"
#include "tools/wait_until.h"
#include "tools/xwindow.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int deadlineMs = 60000; // for each wait; 10 000 turns take a few seconds

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int fail(ViewerProcess& program, const char* what) {
    fprintf(stderr, "first-frame: %s within %d ms\n", what, deadlineMs);
    stopViewer(program);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: first-frame ANSWERS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = openDisplay();
    if (display == nullptr) {
        fprintf(stderr, "first-frame: no X display\n");
        return 1;
    }
    const Clock::time_point launched = Clock::now();
    ViewerProcess program = startProgram(std::vector<std::string>(argv + 2, argv + argc));
    if (!waitUntilReadingInput(program, deadlineMs)) {
        return fail(program, "the program did not wait for its answers");
    }
    const double toWaiting = secondsSince(launched);
    const Clock::time_point start = Clock::now();
    writeInput(program, std::string(argv[1]) + "\n");
    // The window comes once the answers are in; GLUT without a window manager
    // puts it at (-1, -1), so it is moved where it is seen whole.
    const Window window = waitForWindow(display, "Navojna gred", deadlineMs);
    if (window == 0) {
        return fail(program, "no window");
    }
    moveIntoView(display, window);
    // Grabbed without a pause between tries, for the time of the first frame.
    double seconds = -1;
    const bool drawn = waitUntil(
        [&] {
            if (!isDrawn(grabWindow(display, window))) {
                return false;
            }
            seconds = secondsSince(start);
            return true;
        },
        deadlineMs, 0);
    if (!drawn) {
        return fail(program, "no frame");
    }
    requestClose(display, window);
    if (waitForExit(program, deadlineMs) == -1) {
        return fail(program, "the program did not end");
    }
    // The program is this process's only child, so the children's peak is its.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    printf("%.3f %ld %.3f\n", seconds, usage.ru_maxrss, toWaiting);
    return 0;
}
