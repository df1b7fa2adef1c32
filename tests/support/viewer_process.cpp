/*
 * Runs a program as a child process behind three pipes, feeding its stdin and gathering its stdout
 * and stderr for a test. A ViewerProcess carries the pid, the pipe ends and the gathered text from
 * startProgram through the reads and waits to waitForExit, which reaps the child. Both waits on
 * the program's progress poll: one compares the end of the gathered output, the other looks in
 * /proc for a thread blocked in read. A pid or descriptor of -1 marks what is absent or finished,
 * and the functions check for it.
 */
#include "support/viewer_process.h"

#include "tools/wait_until.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#ifndef NAVOJNA_BINARY
#error "NAVOJNA_BINARY must name the program under test"
#endif

// The program under test: NAVOJNA_BINARY in the environment (an installed or
// unpacked copy) or else the one this build made.
std::string viewerBinary() {
    const char* chosen = getenv("NAVOJNA_BINARY");
    // A variable that is set but empty counts as unset.
    return chosen && *chosen ? chosen : NAVOJNA_BINARY;
}

ViewerProcess startViewer(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{viewerBinary()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return startProgram(command);
}

ViewerProcess startProgram(const std::vector<std::string>& command) {
    signal(SIGPIPE, SIG_IGN); // a viewer that ends early must not kill the test
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        return {};
    }
    ViewerProcess viewer;
    viewer.pid = fork();
    if (viewer.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // a test killed on its timeout leaves no program behind
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must not keep in[1]: while it held a write end of its own stdin, closeInput in
        // the test could never give it end of input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        std::vector<char*> argv;
        for (const std::string& a : command) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; 127 is the shell's status for a command not found. _exit
        // skips the exit handlers and stdio buffers copied from the test.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    viewer.input = in[1];
    viewer.output = out[0];
    viewer.errors = err[0];
    // Without O_NONBLOCK, drain would hang on an empty pipe whose writer still runs. The input end
    // stays blocking, so writeInput waits while the pipe is full.
    fcntl(viewer.output, F_SETFL, O_NONBLOCK);
    fcntl(viewer.errors, F_SETFL, O_NONBLOCK);
    return viewer;
}

// A write may take only part of the bytes, so the loop continues from done. Once the viewer has
// gone, write fails because SIGPIPE is ignored, and the rest is dropped.
void writeInput(ViewerProcess& viewer, const std::string& bytes) {
    std::size_t done = 0;
    while (viewer.input >= 0 && done < bytes.size()) {
        const ssize_t n = write(viewer.input, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
}

void closeInput(ViewerProcess& viewer) {
    if (viewer.input >= 0) {
        close(viewer.input);
        viewer.input = -1;
    }
}

namespace {

void drain(int fd, std::string& into) {
    char buf[4096];
    // Ends at end of file (0) as well as on an empty pipe (-1).
    for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;) {
        into.append(buf, static_cast<std::size_t>(n));
    }
}

} // namespace

void readOutput(ViewerProcess& viewer, int timeoutMs) {
    // Whichever stream wakes the poll, both are drained, so neither pipe fills up unnoticed. poll
    // ignores an entry whose descriptor is -1.
    pollfd fds[2] = {{viewer.output, POLLIN, 0}, {viewer.errors, POLLIN, 0}};
    poll(fds, 2, timeoutMs);
    drain(viewer.output, viewer.printed);
    drain(viewer.errors, viewer.complained);
}

bool waitForOutputEnding(ViewerProcess& viewer, const std::string& text, int timeoutMs) {
    // Each try waits up to 20 ms for output itself, so no pause between tries.
    return waitUntil(
        [&] {
            readOutput(viewer, 20);
            const std::string& p = viewer.printed;
            // The size check comes first because the unsigned subtraction would wrap for output
            // shorter than text.
            return p.size() >= text.size() &&
                   p.compare(p.size() - text.size(), text.size(), text) == 0;
        },
        timeoutMs, 0);
}

bool isRunning(ViewerProcess& viewer) {
    return viewer.pid > 0 && waitpid(viewer.pid, nullptr, WNOHANG) == 0;
}

std::string linkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating null, so the length comes from n.
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

namespace {

// Whether one of the process's threads is blocked in read on its stdin or on
// a copy of that descriptor (Wine reads through a copy, from the thread that
// runs the Windows program), as /proc shows it: "0 0x<fd> ..." on x86-64.
bool readsInput(pid_t pid) {
    const std::string process = "/proc/" + std::to_string(pid);
    // For a pipe the link names the pipe itself, so copies of the descriptor have the same target.
    const std::string input = linkTarget(process + "/fd/0");
    DIR* tasks = opendir((process + "/task").c_str());
    if (input.empty() || tasks == nullptr) {
        if (tasks) {
            closedir(tasks);
        }
        return false;
    }
    bool reading = false;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') {
            continue;
        }
        FILE* f = fopen((process + "/task/" + task->d_name + "/syscall").c_str(), "r");
        // A thread can end between the listing and this open; it is passed over.
        if (f == nullptr) {
            continue;
        }
        long number = -1;
        unsigned long fd = 0;
        // A thread that is not blocked shows the word "running", which fails to parse and so does
        // not count.
        const bool parsed = fscanf(f, "%ld %lx", &number, &fd) == 2;
        fclose(f);
        if (parsed && number == SYS_read &&
            (fd == 0 || linkTarget(process + "/fd/" + std::to_string(fd)) == input)) {
            reading = true;
            break;
        }
    }
    closedir(tasks);
    return reading;
}

} // namespace

bool waitUntilReadingInput(const ViewerProcess& viewer, int timeoutMs) {
    return viewer.pid > 0 && waitUntil([&] { return readsInput(viewer.pid); }, timeoutMs, 5);
}

int waitForExit(ViewerProcess& viewer, int timeoutMs) {
    if (viewer.pid <= 0) {
        return -1;
    }
    int status = 0;
    const bool ended = waitUntil(
        [&] {
            // Reading on each try keeps a viewer with much to print from blocking on a full pipe
            // and never ending.
            readOutput(viewer, 0);
            return waitpid(viewer.pid, &status, WNOHANG) == viewer.pid;
        },
        timeoutMs);
    if (!ended) {
        kill(viewer.pid, SIGKILL);
        waitpid(viewer.pid, &status, 0);
        viewer.pid = -1;
        return -1;
    }
    viewer.pid = -1;
    // Picks up what was written between the last read and the exit.
    readOutput(viewer, 0);
    closeInput(viewer);
    close(viewer.output);
    close(viewer.errors);
    viewer.output = viewer.errors = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stopViewer(ViewerProcess& viewer) {
    if (viewer.pid > 0) {
        kill(viewer.pid, SIGKILL);
        waitForExit(viewer, 5000);
    }
}
