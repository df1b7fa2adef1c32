// first-frame ANSWERS PROGRAM [ARGS...]
// Starts PROGRAM, waits for its window "Navojna gred", writes ANSWERS and a
// line end to its stdin, and measures the time from that write to the first
// finished frame (the window's corner shows the blue background). Then it
// closes the window and prints: seconds-to-first-frame peak-RSS-in-KiB.

#include "xwindow.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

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
    int in[2];
    if (pipe(in) != 0) {
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        close(in[0]);
        close(in[1]);
        if (freopen("/dev/null", "w", stdout) == nullptr) {
            _exit(126);
        }
        execv(argv[2], argv + 2);
        _exit(127);
    }
    close(in[0]);
    const Window window = waitForWindow(display, "Navojna gred", 30000);
    if (window == 0) {
        fprintf(stderr, "first-frame: no window\n");
        return 1;
    }
    moveIntoView(display, window);
    sleepMs(200); // let the move and its expose settle
    const std::string answers = std::string(argv[1]) + "\n";
    const auto start = std::chrono::steady_clock::now();
    if (write(in[1], answers.data(), answers.size()) != static_cast<ssize_t>(answers.size())) {
        return 1;
    }
    double seconds = -1;
    while (seconds < 0) {
        const Picture p = grabWindow(display, window);
        if (isDrawn(p)) {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    requestClose(display, window);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    printf("%.3f %ld\n", seconds, usage.ru_maxrss);
    return 0;
}
