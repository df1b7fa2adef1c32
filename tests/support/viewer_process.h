#pragma once

// The real program as a child process: its stdin and stdout are pipes held by
// the test, its stderr is kept too.

#include <sys/types.h>

#include <string>
#include <vector>

struct ViewerProcess {
    pid_t pid = -1;
    int input = -1;  // the viewer's stdin; -1 once closed
    int output = -1; // the viewer's stdout
    int errors = -1; // the viewer's stderr
    std::string printed;
    std::string complained;
};

// Any command, looked up on PATH like a shell does (for example a launcher such
// as wine64 followed by the program and its arguments).
ViewerProcess startProgram(const std::vector<std::string>& command);

// NAVOJNA_BINARY from the environment when set, else the program of this build.
std::string viewerBinary();

void writeInput(ViewerProcess& viewer, const std::string& bytes);
void closeInput(ViewerProcess& viewer);

// Reads what the viewer has printed so far, waiting at most timeoutMs for more.
void readOutput(ViewerProcess& viewer, int timeoutMs);

// Waits until everything printed so far ends with text; false on timeout.
bool waitForOutputEnding(ViewerProcess& viewer, const std::string& text, int timeoutMs);

bool isRunning(ViewerProcess& viewer);

// Waits until one of the viewer's threads is blocked reading its stdin (the
// read system call on descriptor 0 or a copy of it, as /proc shows it): it
// waits for input, and has printed what it prints before. False on timeout.
bool waitUntilReadingInput(const ViewerProcess& viewer, int timeoutMs);

// Waits for the viewer to end and reads the rest of its output. Returns its
// exit status, or -1 when it had to be killed (timeout) or died of a signal.
int waitForExit(ViewerProcess& viewer, int timeoutMs);

// Kills the viewer if it still runs; always safe to call.
void stopViewer(ViewerProcess& viewer);

// Where the symbolic link at path points (/proc's exe and fd links among
// them), or empty.
std::string linkTarget(const std::string& path);
