// The real program in a Wayland session, as most Linux desktops now run it:
// weston on its headless backend (no screen, no GPU) with XWayland, the
// compositor's X server, which the program reaches as any X client does. The
// program must start there, draw what it draws on the test run's Xvfb, take
// a key and end with status 0 once closed.
//
// weston runs in a process group of its own, with XWayland and weston's own
// clients, in an XDG_RUNTIME_DIR of this test program only; the whole group
// goes when the tests are done. When this process is killed (a test's
// timeout), weston is told to end, and XWayland and the clients end with
// their connection to it.

#include "support/picture_checks.h"
#include "support/program_window.h"
#include "support/read_to_end.h"
#include "support/transcript.h"
#include "support/viewer_process.h"
#include "tools/wait_until.h"
#include "tools/xwindow.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int waitLimitMs = 15000;   // bounds every single wait
constexpr int startLimitMs = 120000; // but weston's first start on a new machine

const char* const socketName = "navojna-wayland"; // in the private XDG_RUNTIME_DIR

std::string runtimeDir;     // the session's XDG_RUNTIME_DIR: 0700 and ours, as weston asks
std::string compositorLog;  // weston's stdout and stderr
pid_t compositor = -1;      // weston, leader of the session's process group
std::string sessionDisplay; // XWayland's display, as weston's log names it

// The display that weston's log says its X server listens on, or empty.
std::string displayInLog() {
    const std::string log = fileContents(compositorLog);
    const std::string sign = "xserver listening on display ";
    const std::size_t at = log.find(sign);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t end = log.find_first_of(" \n", at + sign.size());
    if (end == std::string::npos) {
        return ""; // the line is still being written
    }
    return log.substr(at + sign.size(), end - at - sign.size());
}

// Ends the session's whole process group: weston, XWayland and weston's
// clients. This process is their subreaper, so XWayland, which weston
// started, is reaped here too once weston has gone before it.
void stopCompositor() {
    if (compositor <= 0) {
        return;
    }
    const auto groupGone = [] {
        pid_t reaped = 0;
        while ((reaped = waitpid(-compositor, nullptr, WNOHANG)) > 0) {
        }
        return reaped < 0 && errno == ECHILD;
    };
    kill(-compositor, SIGTERM);
    if (!waitUntil(groupGone, waitLimitMs, 10)) {
        kill(-compositor, SIGKILL);
        while (waitpid(-compositor, nullptr, 0) > 0) {
        }
    }
    compositor = -1;
}

void startCompositor() {
    std::string path = testing::TempDir() + "navojna-wayland-XXXXXX";
    if (mkdtemp(path.data()) == nullptr) {
        return;
    }
    runtimeDir = path;
    compositorLog = runtimeDir + "/weston.log";
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t parent = getpid();
    compositor = fork();
    if (compositor == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test killed on its timeout takes weston along
        if (getppid() != parent) {
            _exit(127); // that happened before the line above
        }
        // Nothing of the test run's X server or of another session.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("WAYLAND_SOCKET");
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        const int log = open(compositorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nothing = open("/dev/null", O_RDONLY);
        if (log < 0 || nothing < 0) {
            _exit(127);
        }
        dup2(nothing, 0);
        dup2(log, 1);
        dup2(log, 2);
        const std::string socket = std::string("--socket=") + socketName;
        // --idle-time=0: no screen blanking or lock in the middle of a test.
        execlp("weston", "weston", "--backend=headless-backend.so", "--xwayland", socket.c_str(),
               "--no-config", "--idle-time=0", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (compositor < 0) {
        return;
    }
    setpgid(compositor, compositor); // whichever of the two comes first
    // Until its X server listens, or weston has ended (missing, or refused).
    bool ended = false;
    waitUntil(
        [&] {
            sessionDisplay = displayInLog();
            ended = waitpid(compositor, nullptr, WNOHANG) == compositor;
            return !sessionDisplay.empty() || ended;
        },
        startLimitMs);
    if (sessionDisplay.empty() || ended) {
        sessionDisplay.clear();
        stopCompositor();
    }
}

// The window is whole on the screen: XGetImage reads a window only there
// (a window moved partly off the screen gives BadMatch).
testing::AssertionResult wholeOnScreen(Display* display, Window window) {
    XWindowAttributes a{};
    Window child = 0;
    int x = 0, y = 0;
    if (XGetWindowAttributes(display, window, &a) == 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        return testing::AssertionFailure() << "the window cannot be looked at";
    }
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    if (a.map_state != IsViewable || x < 0 || y < 0 || x + a.width > screenWidth ||
        y + a.height > screenHeight) {
        return testing::AssertionFailure()
               << "the window, " << a.width << " x " << a.height << " at (" << x << ", " << y
               << "), " << (a.map_state == IsViewable ? "viewable" : "not viewable")
               << ", is not whole on the " << screenWidth << " x " << screenHeight << " screen";
    }
    return testing::AssertionSuccess();
}

// The name that the window manager gives itself on its check window, which
// _NET_SUPPORTING_WM_CHECK on the root names; empty while none runs.
std::string windowManagerName(Display* display) {
    const std::vector<unsigned long> check =
        windowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    std::string name;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (!check.empty() &&
        XGetWindowProperty(display, check[0], XInternAtom(display, "_NET_WM_NAME", False), 0, 64,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

// The window's parent: the window manager's frame, or the root window while
// the window is not (yet) managed.
Window parentOf(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children) {
        XFree(children);
    }
    return parent;
}

// Presses and releases one key in the window by sending it the two events,
// as xdotool's key --window does: the X server's own keyboard cannot reach
// it here (see the test).
void sendKey(Display* display, Window window, const char* keyName) {
    XEvent e{};
    e.xkey.display = display;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(display, XStringToKeysym(keyName));
    for (int type : {KeyPress, KeyRelease}) {
        e.xkey.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XSync(display, False);
}

class WaylandSession : public ProgramWindowTest {
  protected:
    WaylandSession() : ProgramWindowTest(waitLimitMs) {}

    static void SetUpTestSuite() {
        startCompositor();
    }

    static void TearDownTestSuite() {
        stopCompositor();
        if (!runtimeDir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(runtimeDir, ignored);
        }
    }

    void SetUp() override {
        ASSERT_FALSE(sessionDisplay.empty())
            << "weston did not start with XWayland (Debian packages weston and xwayland); its "
               "log:\n"
            << fileContents(compositorLog);
        for (Setting& s : environment) {
            const char* value = getenv(s.name);
            s.was = value != nullptr;
            s.value = value ? value : "";
        }
        ProgramWindowTest::SetUp(); // the test run's Xvfb, for the pictures to compare with
    }

    void TearDown() override {
        ProgramWindowTest::TearDown();
        for (const Setting& s : environment) {
            if (s.was) {
                setenv(s.name, s.value.c_str(), 1);
            } else {
                unsetenv(s.name);
            }
        }
    }

    // From here on the tests and the programs they start talk to the
    // session's X server, with the environment a Wayland desktop gives its
    // programs. The compositor's window manager places the window: it is
    // not moved.
    bool enterSession() {
        stopViewer(program);
        XCloseDisplay(display);
        setenv("DISPLAY", sessionDisplay.c_str(), 1);
        setenv("WAYLAND_DISPLAY", socketName, 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        display = openDisplay(waitLimitMs);
        placeWindow = false;
        if (display == nullptr) {
            ADD_FAILURE() << "XWayland at " << sessionDisplay << " does not answer; weston's log:\n"
                          << fileContents(compositorLog);
            return false;
        }
        // XWayland starts with the first client, then weston's window
        // manager; the program comes once it runs, as in a session.
        if (!waitUntil([&] { return windowManagerName(display) == "Weston WM"; }, startLimitMs)) {
            ADD_FAILURE() << "weston's window manager does not run on " << sessionDisplay
                          << "; weston's log:\n"
                          << fileContents(compositorLog);
            return false;
        }
        return true;
    }

    // The environment that enterSession changes, as it was before.
    struct Setting {
        const char* name;
        bool was;
        std::string value;
    };
    Setting environment[3] = {
        {"DISPLAY", false, ""}, {"WAYLAND_DISPLAY", false, ""}, {"XDG_RUNTIME_DIR", false, ""}};
};

// The answers 20 50 5 5, first on Xvfb, then in the session: the same
// picture at the start and after C, which turns the shaft. The headless
// backend has no keyboard, so the compositor activates no window, and its
// window manager takes the X focus back from any window that the test
// focuses: the key is sent to the window itself. weston's window manager
// offers no _NET_CLOSE_WINDOW: the close is the WM_DELETE_WINDOW message that
// its frame's close button sends.
TEST_F(WaylandSession, TheProgramDrawsAsOnXvfbTakesAKeyAndEndsWithStatus0WhenClosed) {
    const std::string answers = "20\n50\n5\n5\n";
    ASSERT_TRUE(startAnswered(answers)) << "on Xvfb";
    const Picture xvfbStart = first;
    pressKey(display, window, "c");
    const Picture xvfbTurned =
        waitForPicture([&](const Picture& p) { return p.rgb != xvfbStart.rgb; });
    ASSERT_GT(xvfbTurned.width, 0) << "C did not change the picture on Xvfb";
    ASSERT_EQ(closeAndWait(), 0) << "on Xvfb";

    ASSERT_TRUE(enterSession());
    ASSERT_TRUE(start());
    writeInput(program, answers);
    ASSERT_TRUE(waitForProgramWindow()) << "in the Wayland session";
    EXPECT_TRUE(waitUntil(
        [&] {
            const Window parent = parentOf(display, window);
            return parent != 0 && parent != DefaultRootWindow(display);
        },
        waitMs))
        << "weston's window manager did not put the window into a frame";
    ASSERT_TRUE(waitUntilDrawn()) << "in the Wayland session";
    EXPECT_TRUE(wholeOnScreen(display, window));
    EXPECT_TRUE(matchesPicture(first, xvfbStart, "wayland-start", sameRenderer));

    sendKey(display, window, "c");
    const Picture turned = waitForPicture([&](const Picture& p) { return p.rgb != first.rgb; });
    ASSERT_GT(turned.width, 0) << "C did not change the picture";
    EXPECT_TRUE(matchesPicture(turned, xvfbTurned, "wayland-turned", sameRenderer));

    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, transcript(defaultsReport));
    EXPECT_EQ(program.complained, "");
}

} // namespace
