// The real program on an X server of its own, as xvfb-run gives one: such a
// server resets itself whenever its last client leaves. The test connects
// only once the program has printed its key help, which it does after GLUT
// has opened its display, and leaves before the next start, so each start
// finds the program alone on the server, just after a reset began.

// GoogleTest before Xlib: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "support/transcript.h"
#include "support/viewer_process.h"
#include "tools/picture.h"
#include "tools/wait_until.h"
#include "tools/xwindow.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

constexpr int waitMs = 15000; // bounds every single wait
const char* const title = "Navojna gred";

// Xvfb as xvfb-run starts it (without -noreset), on a display it picks
// itself; its name once it takes clients, or empty.
struct XServer {
    pid_t pid = -1;
    std::string name;
};

XServer startXvfb() {
    XServer server;
    int numberPipe[2];
    if (pipe(numberPipe) != 0) {
        return server;
    }
    server.pid = fork();
    if (server.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test killed on its timeout takes it along
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        close(numberPipe[0]);
        const std::string fd = std::to_string(numberPipe[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(numberPipe[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{numberPipe[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        char buffer[32];
        const ssize_t n = read(numberPipe[0], buffer, sizeof buffer);
        if (n <= 0) {
            break; // Xvfb ended
        }
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(numberPipe[0]);
    if (number.find('\n') != std::string::npos) {
        server.name = ":" + number.substr(0, number.find('\n'));
    }
    return server;
}

void stopXServer(XServer& server) {
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        waitpid(server.pid, nullptr, 0);
        server.pid = -1;
    }
}

// Once the program has printed its key help (it has its display then), the
// test connects, waits for the first finished picture and closes the window
// as a window manager would. The exit status, or -1 with a failure added.
int runOnce(const std::vector<std::string>& command, const std::string& screen) {
    ViewerProcess program = startProgram(command);
    writeInput(program, "20\n50\n5\n5\n");
    if (!waitForOutputEnding(program, keyHelp, waitMs)) {
        const int status = waitForExit(program, waitMs);
        ADD_FAILURE() << "no dialogue; status " << status << ", stderr: " << program.complained;
        return -1;
    }
    Display* display = XOpenDisplay(screen.c_str());
    if (display == nullptr) {
        stopViewer(program);
        ADD_FAILURE() << "the test cannot open " << screen;
        return -1;
    }
    int status = -1;
    const Window window = waitForWindow(display, title, waitMs);
    if (window != 0) {
        moveIntoView(display, window); // from (-1, -1), where GLUT puts it without a window manager
    }
    if (window == 0) {
        ADD_FAILURE() << "no window; stderr: " << program.complained;
    } else if (waitForSettledPicture(display, window, isDrawn, waitMs).width == 0) {
        ADD_FAILURE() << "the window was not drawn";
    } else {
        requestClose(display, window);
        status = waitForExit(program, waitMs);
    }
    stopViewer(program);
    XCloseDisplay(display);
    EXPECT_EQ(program.printed, transcript(defaultsReport));
    EXPECT_EQ(program.complained, "");
    return status;
}

TEST(OwnServer, StartsEveryTimeAsTheServersOnlyClient) {
    XServer server = startXvfb();
    ASSERT_FALSE(server.name.empty()) << "Xvfb did not start";
    int started = 0;
    const int starts = 30;
    for (int i = 0; i < starts; ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        started += runOnce({viewerBinary(), "-display", server.name}, server.name) == 0;
    }
    stopXServer(server);
    EXPECT_EQ(started, starts) << "starts that reached their first picture and closed with 0";
}

// While a prompt waits the program has no viewable window at all, whatever
// its title or none: on a server of its own every window is the program's.
// With stdin open and nothing in it, as a person at the keyboard has it, the
// warm-up makes a window off screen while the first prompt waits, which must
// never be mapped. The test connects once the first prompt waits (the program
// holds its connection from before it), so that the server never sees its
// last client leave. Once the answers are in, the program's window is the one
// viewable window.
TEST(OwnServer, NoWindowOfAnyTitleIsViewableWhileAPromptWaits) {
    XServer server = startXvfb();
    ASSERT_FALSE(server.name.empty()) << "Xvfb did not start";
    ViewerProcess program = startProgram({viewerBinary(), "-display", server.name});
    Display* display = nullptr;
    const std::pair<std::string, const char*> steps[] = {{greeting + prompts[0], "20\n"},
                                                         {prompts[1], "50\n"},
                                                         {prompts[2], "5\n"},
                                                         {prompts[3], "5\n"}};
    const auto anyWindow = [](Window) { return true; };
    for (const auto& [prompt, answer] : steps) {
        SCOPED_TRACE(prompt);
        ASSERT_TRUE(waitForOutputEnding(program, prompt, waitMs)) << program.printed;
        ASSERT_TRUE(waitUntilReadingInput(program, waitMs)) << "not waiting for an answer";
        if (display == nullptr) {
            display = XOpenDisplay(server.name.c_str());
            ASSERT_NE(display, nullptr) << "the test cannot open " << server.name;
#if defined(NAVOJNA_WARM_UP)
            std::size_t windows = 0;
            walkWindows(display, DefaultRootWindow(display), [&](Window) {
                ++windows;
                return true;
            });
            EXPECT_GT(windows, 0u) << "the warm-up made no window for this check to see";
#endif
        }
        EXPECT_EQ(viewableWindows(display, anyWindow).size(), 0u) << "a window is viewable";
        writeInput(program, answer);
    }
    const Window window = waitForWindow(display, title, waitMs);
    EXPECT_NE(window, 0u) << "no window after the answers";
    // The window has its title before it is mapped: wait for the map, then
    // see that it is the only viewable window.
    waitUntil([&] { return !viewableWindows(display, anyWindow).empty(); }, waitMs);
    EXPECT_EQ(viewableWindows(display, anyWindow), std::vector<Window>{window});
    if (window != 0) {
        requestClose(display, window);
    }
    EXPECT_EQ(waitForExit(program, waitMs), 0);
    stopViewer(program);
    XCloseDisplay(display);
    stopXServer(server);
}

// freeglut opens the display of the last -display: the check for a gone
// window manager must look at that one too. Here only the last display has
// a stale check, naming a window that no longer exists.
TEST(OwnServer, TheLastOfTwoDisplaysIsTheOneChecked) {
    XServer first = startXvfb();
    XServer last = startXvfb();
    ASSERT_FALSE(first.name.empty() || last.name.empty()) << "Xvfb did not start";
    {
        // The stale check is set by a client that stays, so that the server
        // keeps it (a reset would clear the root's properties).
        Display* setter = XOpenDisplay(last.name.c_str());
        ASSERT_NE(setter, nullptr);
        const Window root = DefaultRootWindow(setter);
        Window gone = XCreateSimpleWindow(setter, root, 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(setter, gone);
        const Atom check = XInternAtom(setter, "_NET_SUPPORTING_WM_CHECK", False);
        XChangeProperty(setter, root, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&gone), 1);
        XSync(setter, False);
        EXPECT_EQ(
            runOnce({viewerBinary(), "-display", first.name, "-display", last.name}, last.name), 0);
        EXPECT_TRUE(windowProperty(setter, root, "_NET_SUPPORTING_WM_CHECK").empty())
            << "the stale check is still there";
        XCloseDisplay(setter);
    }
    stopXServer(first);
    stopXServer(last);
}

} // namespace
