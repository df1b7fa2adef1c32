// The real program on a desktop as a user has it: a window manager that
// focuses new windows (Debian's openbox, started here on the test run's X
// server), the program in a real terminal (tmux). While a prompt waits the
// program has no window on screen; once answered, its window is shown, drawn
// and has the keyboard, so keys work without a click.

#include "support/picture_checks.h"
#include "support/program_window.h"
#include "support/student_folder.h"
#include "support/terminal_pane.h"
#include "support/viewer_process.h"
#include "tools/wait_until.h"
#include "tools/xwindow.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr int waitLimitMs = 15000;   // bounds every single wait
constexpr int startLimitMs = 120000; // but openbox's first start on a new machine

// The program's windows that are viewable, at any depth (a window manager
// puts it in a frame), by its title or by the process id that freeglut sets
// on it.
std::vector<Window> viewableWindows(Display* display, pid_t pid) {
    return viewableWindows(display, [&](Window w) {
        const std::vector<unsigned long> owner = windowProperty(display, w, "_NET_WM_PID");
        return windowName(display, w) == "Navojna gred" ||
               (!owner.empty() && static_cast<pid_t>(owner[0]) == pid);
    });
}

// The window manager's answer to a request sent now: once it has set the
// frame extents of a window of ours, it has handled every event before it (a
// window's map request among them). False when it does not answer in time.
// A window manager that is still starting has not yet asked for the root
// window's requests, and such a request goes to nobody: it is sent again
// every 200 ms until answered.
bool windowManagerCaughtUp(Display* display, int timeoutMs) {
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    int polls = 0;
    const bool answered = waitUntil(
        [&] {
            if (polls++ % 20 == 0) {
                sendClientMessage(display, root, windowManagerEvents, probe,
                                  "_NET_REQUEST_FRAME_EXTENTS", 0, 0);
            }
            return windowProperty(display, probe, "_NET_FRAME_EXTENTS").size() == 4;
        },
        timeoutMs, 10);
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

// The window that has the keyboard, as X and as the window manager say.
Window inputFocus(Display* display) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

Window activeWindow(Display* display) {
    const std::vector<unsigned long> active =
        windowProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
}

// The program that the pane's shell runs: a child of the shell whose binary
// is the given one. -1 when none appears in time.
pid_t programInPane(const TerminalPane& pane, const std::string& binaryPath, int timeoutMs) {
    char binary[PATH_MAX];
    if (pane.shellPid <= 0 || realpath(binaryPath.c_str(), binary) == nullptr) {
        return -1;
    }
    const std::string shell = std::to_string(pane.shellPid);
    const std::string children = "/proc/" + shell + "/task/" + shell + "/children";
    pid_t program = -1;
    waitUntil(
        [&] {
            std::ifstream list(children);
            for (pid_t child; list >> child;) {
                if (linkTarget("/proc/" + std::to_string(child) + "/exe") == binary) {
                    program = child;
                    return true;
                }
            }
            return false;
        },
        timeoutMs, 10);
    return program;
}

// The session's window manager: started once for this test program, ended
// when its tests are done.
pid_t windowManager = -1;

// The root window's properties before it started. openbox leaves some of its
// own behind, _NET_SUPPORTING_WM_CHECK among them, naming a window that is
// gone, and freeglut's glutInit dies of a BadWindow on it: the later tests on
// the display need them removed.
std::vector<Atom> rootPropertiesBefore;

std::string home; // openbox's, for what it writes there

std::vector<Atom> rootProperties(Display* display) {
    int count = 0;
    Atom* atoms = XListProperties(display, DefaultRootWindow(display), &count);
    std::vector<Atom> list(atoms, atoms + (atoms ? count : 0));
    if (atoms) {
        XFree(atoms);
    }
    return list;
}

void removeWindowManagerProperties() {
    if (Display* display = openDisplay()) {
        for (Atom atom : rootProperties(display)) {
            if (std::find(rootPropertiesBefore.begin(), rootPropertiesBefore.end(), atom) ==
                rootPropertiesBefore.end()) {
                XDeleteProperty(display, DefaultRootWindow(display), atom);
            }
        }
        XCloseDisplay(display);
    }
}

// Whether a client already redirects the root window's children: a window
// manager runs there.
bool otherWindowManagerRuns(Display* display) {
    static bool refused = false;
    refused = false;
    XSync(display, False);
    XSetErrorHandler([](Display*, XErrorEvent* e) {
        refused = refused || e->error_code == BadAccess;
        return 0;
    });
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    XSync(display, False);
    return refused;
}

// The window of openbox's _NET_SUPPORTING_WM_CHECK, once openbox runs on the
// display (an old one left on the root window by a window manager that has
// ended names a window that is gone).
bool openboxRuns(Display* display) {
    const std::vector<unsigned long> check =
        windowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    if (check.empty()) {
        return false;
    }
    ignoreXErrors();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool named = false;
    if (XGetWindowProperty(display, check[0], XInternAtom(display, "_NET_WM_NAME", False), 0, 64,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        named = std::string(reinterpret_cast<char*>(data), count) == "Openbox";
        XFree(data);
    }
    return named;
}

class Desktop : public ProgramWindowTest {
  protected:
    Desktop() : ProgramWindowTest(waitLimitMs) {}

    // openbox with its default settings (focus new windows): a HOME of its
    // own, so that no user's configuration applies, and no session manager.
    static void SetUpTestSuite() {
        Display* display = openDisplay();
        if (display == nullptr || otherWindowManagerRuns(display)) {
            if (display) {
                XCloseDisplay(display);
            }
            return; // SetUp fails the tests
        }
        rootPropertiesBefore = rootProperties(display);
        home = testing::TempDir() + "navojna-openbox-" + std::to_string(getpid());
        mkdir(home.c_str(), 0700);
        windowManager = fork();
        if (windowManager == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // a test killed on its timeout takes openbox along
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", home.c_str(), 1);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until openbox runs, or has ended: it is missing or refused the display.
        bool running = false;
        if (windowManager > 0) {
            waitUntil(
                [&] {
                    running = openboxRuns(display);
                    if (!running && waitpid(windowManager, nullptr, WNOHANG) == windowManager) {
                        windowManager = -1;
                    }
                    return running || windowManager <= 0;
                },
                waitLimitMs);
        }
        // Its check window comes early in its start; it handles requests only
        // once it has started. The first start on a new machine can take far
        // longer than any later wait (fontconfig builds its caches then), so
        // the tests begin once it has answered one request.
        running = running && windowManagerCaughtUp(display, startLimitMs);
        XCloseDisplay(display);
        if (!running) {
            stopWindowManager();
        }
    }

    static void TearDownTestSuite() {
        stopWindowManager();
        if (!home.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        }
    }

    static void stopWindowManager() {
        if (windowManager <= 0) {
            return;
        }
        kill(windowManager, SIGTERM);
        if (!waitUntil([] { return waitpid(windowManager, nullptr, WNOHANG) == windowManager; },
                       waitLimitMs, 10)) {
            kill(windowManager, SIGKILL);
            waitpid(windowManager, nullptr, 0);
        }
        windowManager = -1;
        removeWindowManagerProperties();
    }

    void SetUp() override {
        ASSERT_GT(windowManager, 0) << "openbox did not start on the display (Debian package "
                                       "openbox; no other window manager may run there)";
        ProgramWindowTest::SetUp();
    }

    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL); // a program left running by a failed test
        }
        closeTerminalPane(pane);
        ProgramWindowTest::TearDown();
    }

    // Starts the program in a terminal pane, in a UTF-8 locale: a copy of it
    // in a folder whose path has blanks and letters with carons, as a
    // student's clone may well have.
    void startInTerminal() {
        binary = copyIntoStudentFolder(viewerBinary());
        ASSERT_NE(binary, "") << "no copy of " << viewerBinary() << " in " << studentFolder();
        pane = openTerminalPane();
        runCommand(pane, shellCommand({"env", "LANG=C.UTF-8", binary}));
    }

    // Once answered: the window is viewable, drawn, and has the keyboard.
    bool waitUntilShownDrawnAndFocused() {
        const bool shown =
            waitUntil([&] { return !viewableWindows(display, pid).empty(); }, waitLimitMs);
        window = findWindowByTitle(display, title);
        if (!shown || window == 0) {
            ADD_FAILURE() << "the window was not shown; screen:\n" << screenOf(pane);
            return false;
        }
        placeWindow = false; // the window manager has placed it
        if (!waitUntilDrawn()) {
            return false;
        }
        const bool focused = waitUntil(
            [&] { return inputFocus(display) == window && activeWindow(display) == window; },
            waitLimitMs);
        EXPECT_EQ(inputFocus(display), window) << "the window does not have the keyboard";
        EXPECT_EQ(activeWindow(display), window) << "the window manager did not activate it";
        return focused;
    }

    // A key typed without a click reaches the window: the picture changes.
    void expectKeyWithoutAClickTurnsTheShaft() {
        typeKey(display, "c");
        const Picture turned = waitForPicture([&](const Picture& p) { return p.rgb != first.rgb; });
        EXPECT_GT(turned.width, 0) << "C typed to the focused window did not change the picture";
    }

    TerminalPane pane;
    std::string binary; // the program that the pane runs
    pid_t pid = -1;
};

TEST_F(Desktop, NoWindowWhileAPromptWaitsThenItIsShownFocusedAndTakesKeys) {
    ASSERT_NO_FATAL_FAILURE(startInTerminal());
    for (auto [prompt, answer] : typedDialogue) {
        SCOPED_TRACE(prompt);
        ASSERT_TRUE(waitForScreen(pane, prompt, waitMs));
        if (pid <= 0) {
            pid = programInPane(pane, binary, waitMs);
            ASSERT_GT(pid, 0) << "the program is not running in the pane";
        }
        ViewerProcess waiting;
        waiting.pid = pid;
        ASSERT_TRUE(waitUntilReadingInput(waiting, waitMs)) << "not waiting for an answer";
        // A window made before the read would have been shown by now: the
        // window manager has handled every request that came before.
        ASSERT_TRUE(windowManagerCaughtUp(display, waitMs)) << "openbox does not answer";
        EXPECT_EQ(viewableWindows(display, pid).size(), 0u) << "a window while the prompt waits";
        EXPECT_EQ(findWindowByTitle(display, title), 0u) << "a window exists, shown or not";
        typeLine(pane, answer);
    }
    ASSERT_TRUE(waitUntilShownDrawnAndFocused());
    expectKeyWithoutAClickTurnsTheShaft();
    requestCloseThroughWindowManager(display, window);
    EXPECT_EQ(exitStatusOf(pane, waitMs), "0");
    EXPECT_TRUE(waitForScreen(pane, "(H,N) translacija  v z osi", waitMs));
}

// Typed before the first prompt is even out, the answers wait in the terminal
// for the program, which reads them all: nothing took the keyboard from it.
TEST_F(Desktop, AnswersTypedRightAfterTheStartReachTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startInTerminal());
    for (const char* answer : {"24", "30", "4", "3.5"}) {
        typeLine(pane, answer);
    }
    pid = programInPane(pane, binary, waitMs);
    ASSERT_GT(pid, 0) << "the program is not running in the pane";
    ASSERT_TRUE(waitUntilShownDrawnAndFocused());
    EXPECT_TRUE(waitForScreen(pane, "Skupna dolzina gredi = 44.000000", waitMs));
    expectKeyWithoutAClickTurnsTheShaft();
    // Destroyed by another client inside the window manager's frame: the
    // program ends as if closed.
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_EQ(exitStatusOf(pane, waitMs), "0");
}

} // namespace
