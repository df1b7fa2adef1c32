// first-frame ANSWERS PROGRAM [ARGS...]
// Starts PROGRAM, waits until it reads its stdin, writes ANSWERS and a line
// end there, and measures the time from that write to the first finished
// frame of its window "Navojna gred" (the window's corner shows the blue
// background). Then it closes the window and prints:
// seconds-to-first-frame peak-RSS-in-KiB. Each wait has a deadline; a missed
// one ends it with status 1.

#include "xwindow.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int deadlineMs = 60000; // for each wait; 10 000 turns take a few seconds

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether the child is blocked in read on descriptor 0, as /proc shows it.
bool readsInput(pid_t child) {
    const std::string path = "/proc/" + std::to_string(child) + "/syscall";
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr) {
        return false;
    }
    long number = -1;
    unsigned long fd = 1;
    const bool parsed = fscanf(f, "%ld %lx", &number, &fd) == 2;
    fclose(f);
    return parsed && number == SYS_read && fd == 0;
}

int fail(pid_t child, const char* what) {
    fprintf(stderr, "first-frame: %s within %d ms\n", what, deadlineMs);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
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
    const Clock::time_point started = Clock::now();
    while (!readsInput(child)) {
        if (secondsSince(started) * 1000 > deadlineMs) {
            return fail(child, "the program did not wait for its answers");
        }
        sleepMs(5);
    }
    const std::string answers = std::string(argv[1]) + "\n";
    const Clock::time_point start = Clock::now();
    if (write(in[1], answers.data(), answers.size()) != static_cast<ssize_t>(answers.size())) {
        return fail(child, "the answers could not be written");
    }
    // The window comes once the answers are in; GLUT without a window manager
    // puts it at (-1, -1), so it is moved where it is seen whole.
    const Window window = waitForWindow(display, "Navojna gred", deadlineMs);
    if (window == 0) {
        return fail(child, "no window");
    }
    moveIntoView(display, window);
    double seconds = -1;
    while (seconds < 0) {
        const Picture p = grabWindow(display, window);
        if (isDrawn(p)) {
            seconds = secondsSince(start);
        } else if (secondsSince(start) * 1000 > deadlineMs) {
            return fail(child, "no frame");
        }
    }
    requestClose(display, window);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    printf("%.3f %ld\n", seconds, usage.ru_maxrss);
    return 0;
}
