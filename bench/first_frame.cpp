// first-frame typed|piped ANSWERS PROGRAM [ARGS...]
// Starts PROGRAM and measures the three waits of a start, by the clock of
// this process, to the first finished frame of its window "Navojna gred" (the
// window's corner shows the blue background):
// - typed: as a person types them, each answer of ANSWERS is written on a
//   line of its own once its prompt is on stdout and the program waits for it
//   (blocked reading stdin); the wait is from the last answer written to the
//   first frame.
// - piped: ANSWERS and a line end are in the pipe from the start, and the
//   pipe is closed, as `printf '20 50 5 5\n' | PROGRAM` gives them; the wait
//   is from the start to the first frame.
// Then it closes the window and prints
//   seconds-to-first-prompt seconds-to-first-frame peak-RSS-KiB RSS-at-first-wait-KiB
//   RSS-after-first-frame-KiB minor-page-faults
// the first from the start of the process to its first prompt on stdout; the
// fourth what the program holds while it waits for its first typed answer (0
// for piped); the fifth what it holds once its first frame is seen, which it
// keeps for as long as the window stays; the last the page faults of its
// whole run that the kernel served without a read from disk. Each wait has a
// deadline; a missed one ends it with status 1.

#include "support/transcript.h"
#include "support/viewer_process.h"
#include "tools/wait_until.h"
#include "tools/xwindow.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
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

bool printedSoFar(ViewerProcess& program, const std::string& text) {
    return waitUntil(
        [&] {
            readOutput(program, 1);
            return program.printed.find(text) != std::string::npos;
        },
        deadlineMs, 0);
}

// VmRSS of /proc/PID/status, in KiB.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 6, "VmRSS:") == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool typed = argc >= 4 && strcmp(argv[1], "typed") == 0;
    if (argc < 4 || (!typed && strcmp(argv[1], "piped") != 0)) {
        fprintf(stderr, "usage: first-frame typed|piped ANSWERS PROGRAM [ARGS...]\n");
        return 2;
    }
    std::vector<std::string> answers;
    std::istringstream words(argv[2]);
    for (std::string word; words >> word;) {
        answers.push_back(word);
    }
    Display* display = openDisplay();
    if (display == nullptr) {
        fprintf(stderr, "first-frame: no X display\n");
        return 1;
    }
    const std::vector<std::string> command(argv + 3, argv + argc);
    const Clock::time_point launched = Clock::now();
    ViewerProcess program = startProgram(command);
    if (!typed) {
        writeInput(program, std::string(argv[2]) + "\n");
        closeInput(program);
    }
    if (!printedSoFar(program, prompts[0])) {
        return fail(program, "no first prompt");
    }
    const double toPrompt = secondsSince(launched);
    Clock::time_point start = launched;
    long waitingKiB = 0;
    for (std::size_t i = 0; typed && i < answers.size(); ++i) {
        if (!printedSoFar(program, prompts[i < 4 ? i : 3]) ||
            !waitUntilReadingInput(program, deadlineMs)) {
            return fail(program, "the program did not wait for an answer");
        }
        if (i == 0) {
            waitingKiB = residentKiB(program.pid);
        }
        start = Clock::now();
        writeInput(program, answers[i] + "\n");
    }
    // The window comes once the answers are in; GLUT without a window manager
    // puts it at (-1, -1), so it is moved where it is seen whole.
    // Looked for without a pause between tries, as the frame below is.
    Window window = 0;
    waitUntil([&] { return (window = findWindowByTitle(display, "Navojna gred")) != 0; },
              deadlineMs, 0);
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
    const long drawnKiB = residentKiB(program.pid);
    requestClose(display, window);
    if (waitForExit(program, deadlineMs) == -1) {
        return fail(program, "the program did not end");
    }
    // The program is this process's only child, so the children's peak is its.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    printf("%.3f %.3f %ld %ld %ld %ld\n", toPrompt, seconds, usage.ru_maxrss, waitingKiB, drawnKiB,
           usage.ru_minflt);
    return 0;
}
