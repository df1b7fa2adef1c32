// The real program in the test run's X server, driven from outside: answers
// through its stdin, its window found by title, read, keyed, resized, closed.

#include "support/cases.h"
#include "support/dimensions.h"
#include "support/option_lines.h"
#include "support/picture_checks.h"
#include "support/program_window.h"
#include "support/random_answers.h"
#include "support/read_to_end.h"
#include "support/student_folder.h"
#include "support/terminal_pane.h"
#include "support/transcript.h"
#include "support/viewer_process.h"
#include "tools/wait_until.h"
#include "tools/xwindow.h"
#include "version/version.h"

#include <X11/Xatom.h>
#include <signal.h>

#include <filesystem>
#include <functional>

namespace {

class EndToEnd : public ProgramWindowTest {
  protected:
    EndToEnd() : ProgramWindowTest(15000) {}

    // Whether the locale with a decimal comma, sl_SI.UTF-8, is there, waiting
    // for it a while: without it the program would quietly run in the C
    // locale. scripts/test.sh generates it and lists it in /etc/locale.gen;
    // locale-gen, which a package's install may run meanwhile, removes the
    // whole locale archive before it makes each listed locale again.
    static bool decimalCommaLocaleIsThere() {
        const bool there = waitUntil(
            [] {
                FILE* locales = popen("locale -a", "r");
                if (locales == nullptr) {
                    return false;
                }
                const std::string known = readToEnd(locales);
                pclose(locales);
                return ("\n" + known).find("\nsl_SI.utf8\n") != std::string::npos;
            },
            localeWaitMs, 200);
        if (!there) {
            ADD_FAILURE() << "no locale sl_SI.UTF-8 within " << localeWaitMs / 1000
                          << " s: generate it and list it in /etc/locale.gen so that it stays, as "
                             "scripts/test.sh does (localedef -i sl_SI -f UTF-8 sl_SI.UTF-8; echo "
                             "'sl_SI.UTF-8 UTF-8' >>/etc/locale.gen)";
        }
        return there;
    }

    // locale-gen makes a locale in seconds, more on a loaded machine.
    static constexpr int localeWaitMs = 120000;
};

TEST_F(EndToEnd, DialogueOverAPipePromptsBeforeEachReadAndPrintsExactBytes) {
    for (const DialogueCase& c : dialogueCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start());
        ASSERT_TRUE(answerStepByStep(c.steps, c.closeInputAfter));
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.printed, c.expected);
        EXPECT_EQ(program.complained, c.complaint);
        ASSERT_TRUE(noWindowLeft()) << "the window outlived its process";
    }
}

// Text on a pipe is never converted, whatever the locale says of a terminal:
// the same bytes, the byte 0x8A included, in UTF-8 and in a decimal-comma
// locale (scripts/test.sh generates sl_SI.UTF-8), where a point still reads.
TEST_F(EndToEnd, DialogueOverAPipeIsTheSameInEveryLocale) {
    std::vector<DialogueCase> cases = dialogueCases();
    cases.push_back(
        {"a decimal comma",
         {{greeting + prompts[0], "20\n"}, {prompts[1], "12,5\n"}},
         false,
         transcript(report("20.000000", "5.000000", "5.000000", "5.000000", "37.000000")),
         unreadableNote("Korak trapeznega navoja", ",5", true)});
    for (const char* locale : {"LANG=C.UTF-8", "LC_ALL=sl_SI.UTF-8"}) {
        if (std::string(locale).find("sl_SI") != std::string::npos) {
            ASSERT_TRUE(decimalCommaLocaleIsThere());
        }
        for (const DialogueCase& c : cases) {
            SCOPED_TRACE(std::string(locale) + ", " + c.name);
            ASSERT_TRUE(launch(
                {"env", "-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "LANG", locale, viewerBinary()}));
            ASSERT_TRUE(answerStepByStep(c.steps, c.closeInputAfter));
            EXPECT_EQ(closeAndWait(), 0);
            EXPECT_EQ(program.printed, c.expected);
            EXPECT_EQ(program.complained, c.complaint);
        }
    }
}

// The window comes after the answers: while a prompt waits there is none
// to take the keyboard from the terminal, nor one drawn half.
TEST_F(EndToEnd, NoWindowWhileTheDialogueWaits) {
    ASSERT_TRUE(start());
    const std::vector<DialogueStep> steps = {
        {greeting + prompts[0], "20\n"}, {prompts[1], "50 5\n"}, {prompts[3], "5\n"}};
    for (const DialogueStep& step : steps) {
        ASSERT_TRUE(waitForOutputEnding(program, step.waitFor, waitMs));
        ASSERT_TRUE(waitUntilReadingInput(program, waitMs)) << "not waiting for an answer";
        EXPECT_EQ(findWindowByTitle(display, title), 0u)
            << "a window while waiting at " << step.waitFor;
        writeInput(program, step.answer);
    }
    EXPECT_TRUE(waitUntilDrawn());
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, transcript(defaultsReport));
}

struct GeometryCase {
    std::vector<std::string> args;
    int width, height;
};

TEST_F(EndToEnd, WindowIs500By500UnlessGlutGeometryIsGiven) {
    const char* named = getenv("DISPLAY");
    const std::string displayName = named ? named : "";
    const GeometryCase cases[] = {
        {{}, 500, 500},
        {{"-geometry", "300x200"}, 300, 200},
        {{"-geometry", "+40+30"}, 500, 500}, // freeglut alone would make up a size
        {{"-geometry", "=320x240-0-0"}, 320, 240},
        {{"-sync", "-gldebug", "-direct", "-display", displayName, "-geometry", "200x300+5+5"},
         200,
         300},
    };
    for (const GeometryCase& c : cases) {
        ASSERT_TRUE(startAnswered("20 50 5 5\n", c.args));
        int width = 0, height = 0;
        windowSize(display, window, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(first.width, c.width);
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.printed, transcript(defaultsReport)) << "GLUT's options are not ours";
    }
}

struct PictureCase {
    std::string answers;
    ShaftDimensions dims;
    const char* reference; // a committed picture of a real run, or nullptr
};

// The first picture: the lit grey shaft, fitted, on blue, and pixel for pixel
// the committed picture of the same answers. Hidden faces that show through
// (no depth buffer, say) keep the outline but change the picture.
TEST_F(EndToEnd, PictureIsTheLitGreyShaftFittedOnBlueAsInTheReference) {
    const PictureCase cases[] = {
        {"20 0 5 5\n", dimensionsFor(20, 0, 5, 5), nullptr},
        {"20 50 5 5\n", dimensionsFor(20, 50, 5, 5), "shaft-20-50-5-5"},
        {"24 30 4 3.5\n", dimensionsFor(24, 30, 4, 3.5f), "shaft-24-30-4-3.5"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE("answers: " + c.answers);
        ASSERT_TRUE(startAnswered(c.answers));
        if (c.reference) {
            EXPECT_TRUE(matchesReference(first, c.reference, sameRenderer));
        } else {
            expectFittedShaft(first, c.dims); // the whole shaft lies inside the view
        }
        EXPECT_EQ(closeAndWait(), 0);
    }
}

TEST_F(EndToEnd, KeysChangeThePictureAndAResizeRefitsIt) {
    ASSERT_TRUE(startAnswered("20 50 5 5\n"));
    expectKeysTurnAndSizesRefit();
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, transcript(defaultsReport));
}

// A window destroyed by another client (xdotool windowclose does this) ends
// the program as the window manager's close does: status 0, stdout complete,
// no X error. Also while keys keep it drawing, when GL may still be at work.
TEST_F(EndToEnd, AWindowDestroyedFromOutsideEndsTheProgramAsAClose) {
    for (int keysBefore : {0, 40}) {
        SCOPED_TRACE("keys before: " + std::to_string(keysBefore));
        ASSERT_TRUE(startAnswered("20 50 5 5\n"));
        for (int i = 0; i < keysBefore; ++i) {
            pressKey(display, window, i % 2 ? "c" : "v");
        }
        XDestroyWindow(display, window);
        XSync(display, False);
        EXPECT_EQ(waitForExit(program, waitMs), 0) << "stderr: " << program.complained;
        EXPECT_EQ(program.printed, transcript(defaultsReport));
        EXPECT_EQ(program.complained, "");
    }
}

// _NET_SUPPORTING_WM_CHECK on the root window, naming a window, as a window
// manager sets it, for as long as it is in scope: removed afterwards however
// the test ends, for the tests after it on the display.
struct RootWindowManagerCheck {
    Display* display;
    Atom check;
    RootWindowManagerCheck(Display* d, Window named)
        : display(d), check(XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False)) {
        XChangeProperty(display, DefaultRootWindow(display), check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&named), 1);
        XSync(display, False);
    }
    ~RootWindowManagerCheck() {
        XDeleteProperty(display, DefaultRootWindow(display), check);
        XSync(display, False);
    }
    // The window it names now; 0 when it is not there.
    Window named() const {
        const std::vector<unsigned long> items =
            windowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
        return items.size() == 1 ? items[0] : 0;
    }
};

// A window manager that has gone (crashed, killed) can leave its check on the
// root window naming its own window, which no longer exists; freeglut would
// die of a BadWindow reading it. The program starts there as without a window
// manager, and the stale check is gone. A check naming a window that exists
// is left as it is.
TEST_F(EndToEnd, StartsWhereAGoneWindowManagerLeftItsCheckOnTheRoot) {
    const Window root = DefaultRootWindow(display);
    const Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    const Window live = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSync(display, False);
    for (const Window named : {gone, live}) {
        SCOPED_TRACE(named == gone ? "naming a gone window" : "naming a live window");
        const RootWindowManagerCheck left(display, named);
        ASSERT_EQ(left.named(), named);
        ASSERT_TRUE(startAnswered("20 50 5 5\n")) << "stderr: " << program.complained;
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.printed, transcript(defaultsReport));
        EXPECT_EQ(program.complained, "");
        EXPECT_EQ(left.named(), named == gone ? 0 : live);
    }
    XDestroyWindow(display, live);
    XSync(display, False);
}

// A program that fails while its window is open ends with the failure's
// status, although its window goes on the way out: only a destroy by another
// client is a close. The failure comes in the middle of drawing the picture
// after a key, from a stand-in for glFlush preloaded into the program
// (exit_on_draw.cpp), armed by SIGUSR1: exit(), where freeglut's clean-up at
// exit destroys the window, or freeglut's own error path, which destroys it
// and closes the display before it exits.
// The stand-in and the program are copies in a folder whose path has blanks:
// ld.so splits LD_PRELOAD at blanks, with no escape, so the stand-in goes by
// its bare name, which ld.so looks up on LD_LIBRARY_PATH (split only at
// colons and semicolons).
TEST_F(EndToEnd, AFailureOnItsWayOutKeepsItsStatusThoughTheWindowGoes) {
    const std::string preload = copyIntoStudentFolder(NAVOJNA_EXIT_ON_DRAW);
    const std::string binary = copyIntoStudentFolder(viewerBinary());
    ASSERT_NE(preload, "") << "no copy of " << NAVOJNA_EXIT_ON_DRAW << " in " << studentFolder();
    ASSERT_NE(binary, "") << "no copy of " << viewerBinary() << " in " << studentFolder();
    struct Failure {
        const char* name;
        int status;
        bool throughGlut;
    };
    const Failure failures[] = {{"exit(3)", 3, false}, {"glutExit(), exit(4)", 4, true}};
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        std::vector<std::string> command{"env", "LD_LIBRARY_PATH=" + studentFolder(),
                                         "LD_PRELOAD=" +
                                             std::filesystem::path(preload).filename().string(),
                                         "NAVOJNA_EXIT_ON_DRAW=" + std::to_string(failure.status)};
        if (failure.throughGlut) {
            command.push_back("NAVOJNA_EXIT_THROUGH_GLUT=1");
        }
        command.push_back(binary);
        ASSERT_TRUE(launch(command));
        writeInput(program, "20 50 5 5\n");
        ASSERT_TRUE(waitUntilDrawn());
        ASSERT_EQ(kill(program.pid, SIGUSR1), 0);
        pressKey(display, window, "c");
        EXPECT_EQ(waitForExit(program, waitMs), failure.status) << "stderr: " << program.complained;
        EXPECT_EQ(program.printed, transcript(defaultsReport));
        EXPECT_EQ(program.complained, "");
        EXPECT_TRUE(noWindowLeft());
    }
}

// glibc's malloc bounds that the program sets at its start (platform/x11/start.cpp)
// are in force in the program as built: a block of 16 MiB comes from the heap
// and stays there when freed, where glibc's own bounds would hand it out by
// mmap and give the heap's top back. Seen at glutInit by a probe preloaded
// into a copy of the program (malloc_bounds_probe.cpp), by its bare name as
// in the test above.
TEST_F(EndToEnd, TheMallocBoundsAreInForceInTheProgramAsBuilt) {
    const std::string preload = copyIntoStudentFolder(NAVOJNA_MALLOC_BOUNDS_PROBE);
    const std::string binary = copyIntoStudentFolder(viewerBinary());
    ASSERT_NE(preload, "") << "no copy of " << NAVOJNA_MALLOC_BOUNDS_PROBE << " in "
                           << studentFolder();
    ASSERT_NE(binary, "") << "no copy of " << viewerBinary() << " in " << studentFolder();
    ASSERT_TRUE(
        launch({"env", "LD_LIBRARY_PATH=" + studentFolder(),
                "LD_PRELOAD=" + std::filesystem::path(preload).filename().string(), binary}));
    writeInput(program, "20 50 5 5\n");
    ASSERT_TRUE(waitUntilDrawn());
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, transcript(defaultsReport));
    EXPECT_EQ(program.complained, "16 MiB from the heap, kept when freed\n");
}

// Nothing of GL is made before the first prompt is written, in the program as
// main wires it: a probe preloaded into a copy of the program
// (first_gl_probe.cpp) notes how many bytes stood on stdout at its first GLX
// call for a configuration, a visual or a context. With a person awaited
// (stdin open, nothing in it) that may come while the first prompt waits, not
// before it; with the answers piped, not before the whole dialogue is out.
// stdout is read only once the window is there, so that the pipe still holds
// every byte written.
TEST_F(EndToEnd, NothingOfGlIsMadeBeforeTheFirstPromptIsWritten) {
    const std::string preload = copyIntoStudentFolder(NAVOJNA_FIRST_GL_PROBE);
    const std::string binary = copyIntoStudentFolder(viewerBinary());
    ASSERT_NE(preload, "") << "no copy of " << NAVOJNA_FIRST_GL_PROBE << " in " << studentFolder();
    ASSERT_NE(binary, "") << "no copy of " << viewerBinary() << " in " << studentFolder();
    const std::vector<std::string> command{
        "env", "LD_LIBRARY_PATH=" + studentFolder(),
        "LD_PRELOAD=" + std::filesystem::path(preload).filename().string(), binary};
    const std::size_t firstPrompt = (greeting + prompts[0]).size();
    const std::size_t wholeDialogue = transcript(defaultsReport).size();
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "answers typed" : "answers piped");
        ASSERT_TRUE(launch(command));
        if (typed) {
            for (const char* answer : {"20\n", "50\n", "5\n", "5\n"}) {
                ASSERT_TRUE(waitUntilReadingInput(program, waitMs)) << "not waiting for an answer";
                writeInput(program, answer);
            }
        } else {
            writeInput(program, "20 50 5 5\n");
        }
        ASSERT_TRUE(waitUntilDrawn());
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.printed, transcript(defaultsReport));
        std::size_t written = 0;
        const std::string said = "with ";
        const std::size_t at = program.complained.find(said);
        ASSERT_NE(at, std::string::npos) << "no GL call noted: " << program.complained;
        written = std::stoul(program.complained.substr(at + said.size()));
        EXPECT_GE(written, typed ? firstPrompt : wholeDialogue) << program.complained;
        EXPECT_LE(written, wholeDialogue) << program.complained;
    }
}

// Whatever arrives on stdin, the program shows its window and ends cleanly.
TEST_F(EndToEnd, RandomInputNeverHangsOrCrashesTheProgram) {
    std::mt19937 random(1812);
    const std::string opening = greeting + prompts[0] + prompts[1] + prompts[2] + prompts[3];
    for (int i = 0; i < 8; ++i) {
        const std::string input = randomAnswers(random) + randomAnswers(random);
        SCOPED_TRACE("input: " + input);
        ASSERT_TRUE(start());
        expectCleanRunOn(input, opening, keyHelp);
    }
}

struct OptionCase {
    std::vector<std::string> args;
    std::string wantStart; // stdout begins with this
};

// --help and --version answer without a display and without stdin, before
// GLUT is asked for anything.
TEST_F(EndToEnd, HelpAndVersionNeedNoDisplayNorInput) {
    const OptionCase cases[] = {
        {{"--help"}, helpTitle + "\n"},
        {{"-h"}, helpTitle + "\n"},
        {{"-geometry", "300x200", "--help"}, helpTitle + "\n"},
        {{"--version"}, std::string("navojna-gred ") + NAVOJNA_VERSION + "\n"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> command{
            "env", "-u", "DISPLAY", "sh", "-c", "exec \"$0\" \"$@\" <&-", viewerBinary()};
        command.insert(command.end(), c.args.begin(), c.args.end());
        program = startProgram(command);
        EXPECT_EQ(waitForExit(program, waitMs), 0) << program.complained;
        EXPECT_EQ(program.complained, "");
        EXPECT_EQ(program.printed.rfind(c.wantStart, 0), 0u) << program.printed;
        if (c.args.back() == "--version") {
            EXPECT_EQ(program.printed, c.wantStart);
            continue;
        }
        // The four values with their defaults, the keys, GLUT's options and
        // an example, in the console's encoding: a pipe gets 0x8A for the S.
        for (const char* part :
             {"Velikost trapeznega navoja    zunanji premer navoja (20)\n",
              "Dolzina ostalega dela gredi   dolzina gladkega dela za navojem (0)\n",
              "Korak trapeznega navoja       korak navoja (5)\n",
              "\x8Atevilo ovojev                stevilo ovojev navoja (5)\n", "C, V, Z", "P, M",
              "L, J", "U, K", "H, N", "-geometry SxV+X+Y", "-display ZASLON",
              "printf '20 50 5 5\\n' | navojna-gred\n"}) {
            EXPECT_NE(program.printed.find(part), std::string::npos) << "missing: " << part;
        }
    }
    EXPECT_EQ(findWindowByTitle(display, title), 0u) << "an option opened a window";
}

struct RefusedCase {
    std::vector<std::string> args;
    std::string complaint;
    bool withDisplay; // else DISPLAY is unset: GLUT, if asked, would fail on it
};

// An argument that is neither ours nor GLUT's ends the program with one line
// and status 2, before GLUT opens anything and before stdin is read: what the
// shell's cat prints after it is all the test wrote. (A program that went on
// instead is killed by timeout, within the test's wait.)
TEST_F(EndToEnd, AWrongArgumentEndsWithOneLineAndStatus2) {
    const RefusedCase cases[] = {
        {{"--verison"}, unknownArgumentLine("--verison"), false},
        {{"-geometry", "300x200", "-x"}, unknownArgumentLine("-x"), true},
        {{"--foo", "bar"}, unknownArgumentLine("--foo"), true},
        {{"-geometry", "banana"}, badGeometryLine("banana"), true},
        {{"-geometry", "0x0"}, badGeometryLine("0x0"), false},
        {{"-geometry", "100000x100"}, badGeometryLine("100000x100"), true},
        {{"-display"}, missingValueLine("-display"), false},
    };
    const std::string input = "20 50 5 5\n";
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        std::vector<std::string> command{
            "sh", "-c", "timeout -s KILL 10 \"$0\" \"$@\"; status=$?; cat; exit $status",
            viewerBinary()};
        if (!c.withDisplay) {
            command.insert(command.begin(), {"env", "-u", "DISPLAY"});
        }
        command.insert(command.end(), c.args.begin(), c.args.end());
        program = startProgram(command);
        writeInput(program, input);
        closeInput(program);
        EXPECT_EQ(waitForExit(program, waitMs), 2);
        EXPECT_EQ(program.complained, c.complaint);
        EXPECT_EQ(program.printed, input) << "stdin was read, or something printed";
        EXPECT_EQ(findWindowByTitle(display, title), 0u) << "a window was opened";
    }
}

// --help and --version that cannot be written (a full disk, here /dev/full)
// do not end with status 0.
TEST_F(EndToEnd, HelpAndVersionFailOnAnOutputThatCannotBeWritten) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        program =
            startProgram({"sh", "-c", "exec \"$0\" \"$@\" >/dev/full", viewerBinary(), option});
        closeInput(program);
        EXPECT_EQ(waitForExit(program, waitMs), 1);
        EXPECT_EQ(program.complained, unwritableOutputLine);
    }
}

struct ClosedStreamsCase {
    const char* closing; // the shell's redirections that close them
    std::vector<int> closed;
    std::string printed, complained; // what the streams left open get
};

// A launcher or a service manager may start the program with its stdin,
// stdout or stderr closed. The X connection, the next file the program opens,
// must not take a closed one's number: the prompts would go into the X socket
// and no window ever come (stdout), the answers be read from it (stdin), a
// note sent there (stderr). Each closed one is the null device, and the
// program runs as with it open: the window comes and closes with status 0,
// and a closed stdin is an input that has ended, so the values not given
// keep their defaults, without a note.
TEST_F(EndToEnd, AClosedStreamIsTheNullDeviceAndTheProgramRunsAsEver) {
    const std::string input = "20\nx\n"; // the second answer gets a note on stderr
    const std::string note = unreadableNote("Dolzina ostalega dela gredi", "x");
    const std::string printed = transcript(shortShaftReport);
    const ClosedStreamsCase cases[] = {
        {">&-", {1}, "", note},
        {"<&-", {0}, printed, ""},
        {"2>&-", {2}, printed, ""},
        {"<&- >&- 2>&-", {0, 1, 2}, "", ""},
    };
    for (const ClosedStreamsCase& c : cases) {
        SCOPED_TRACE(c.closing);
        ASSERT_TRUE(
            launch({"sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.closing, viewerBinary()}));
        writeInput(program, input);
        if (!waitUntilDrawn()) {
            continue; // the next case ends this program
        }
        for (int stream : c.closed) {
            EXPECT_EQ(linkTarget("/proc/" + std::to_string(program.pid) + "/fd/" +
                                 std::to_string(stream)),
                      "/dev/null")
                << "stream " << stream;
        }
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.printed, c.printed);
        EXPECT_EQ(program.complained, c.complained);
    }
}

// The program in a real terminal: tmux runs it in a pane, the test types the
// answers, reads the screen and the bytes the program wrote to the terminal.
// The command typed runs a copy of the program in a folder whose path has
// blanks and letters with carons, as a student's clone may well have.
class Terminal : public EndToEnd {
  protected:
    void TearDown() override {
        closeTerminalPane(pane);
        EndToEnd::TearDown();
    }

    // Starts the program in a pane whose terminal has the given LANG, answers
    // the dialogue by typing (typedDialogue's answers, or these) and waits for
    // the window to be drawn.
    bool runTyped(const std::string& lang, std::vector<std::string> answers = {}) {
        if (answers.empty()) {
            for (const TypedAnswer& typed : typedDialogue) {
                answers.push_back(typed.answer);
            }
        }
        const std::string binary = copyIntoStudentFolder(viewerBinary());
        if (binary.empty()) {
            ADD_FAILURE() << "no copy of " << viewerBinary() << " in " << studentFolder();
            return false;
        }
        pane = openTerminalPane();
        runCommand(pane, shellCommand({"env", "LANG=" + lang, binary}));
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (!waitForScreen(pane, typedDialogue[i].prompt, waitMs)) {
                return false;
            }
            typeLine(pane, answers[i]);
        }
        window = waitForWindow(display, title, waitMs);
        if (window == 0) {
            ADD_FAILURE() << "the window did not appear";
            return false;
        }
        moveIntoView(display, window);
        return waitUntilDrawn();
    }

    // Every byte the program wrote to the terminal, from the greeting to the
    // end of the key help, together with the terminal's echo of the answers.
    std::string dialogueOnTheTerminal() {
        const std::string raw = bytesWritten(pane);
        const std::string last = "(H,N) translacija  v z osi \r\n";
        const std::size_t from = raw.find("Dobrodosli");
        const std::size_t to = raw.find(last, from == std::string::npos ? 0 : from);
        if (from == std::string::npos || to == std::string::npos) {
            ADD_FAILURE() << "no dialogue among the terminal's bytes: " << raw;
            return raw;
        }
        return raw.substr(from, to + last.size() - from);
    }

    // What the terminal gets for these answers, typed one per prompt: the
    // transcript with the letter S with caron written as letter, the echo of
    // each answer after its prompt, and the terminal's CR LF line ends.
    static std::string expectedOnTheTerminal(const std::vector<std::string>& answers,
                                             const std::string& reportText,
                                             const std::string& letter) {
        std::string text = greeting;
        for (std::size_t i = 0; i < 4; ++i) {
            text += prompts[i] + answers[i] + "\n";
        }
        text += reportText + keyHelp;
        std::string shown;
        for (char c : text) {
            shown += c == '\x8A' ? letter : c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        return shown;
    }

    // Closes the window; the shell in the pane then tells how the program ended.
    std::string closeAndTellStatus() {
        requestClose(display, window);
        return exitStatusOf(pane, waitMs);
    }

    TerminalPane pane;
};

TEST_F(Terminal, AUtf8TerminalShowsTheLetterSWithCaron) {
    ASSERT_TRUE(runTyped("C.UTF-8"));
    for (const char* shown : utf8ScreenAfterTyping) {
        EXPECT_TRUE(waitForScreen(pane, shown, waitMs));
    }
    const std::string raw = bytesWritten(pane);
    EXPECT_NE(raw.find("\xC5\xA0tevilo ovojev = "), std::string::npos) << raw;
    EXPECT_EQ(raw.find('\x8A'), std::string::npos) << "the Windows-1250 byte reached the terminal";
    EXPECT_EQ(closeAndTellStatus(), "0");
}

// A terminal whose character set has no S with caron gets the nearest letter,
// and the Windows-1250 byte nowhere.
TEST_F(Terminal, AnAsciiTerminalGetsAPlainS) {
    ASSERT_TRUE(runTyped("C"));
    EXPECT_TRUE(waitForScreen(pane, "(H,N) translacija  v z osi", waitMs));
    EXPECT_TRUE(waitForScreen(pane, "\nStevilo ovojev je = 5.000000", waitMs));
    EXPECT_EQ(dialogueOnTheTerminal(),
              expectedOnTheTerminal({"20", "50", "5", "5"}, defaultsReport, "S"));
    const std::string raw = bytesWritten(pane);
    EXPECT_EQ(raw.find('\x8A'), std::string::npos) << "the Windows-1250 byte reached the terminal";
    EXPECT_EQ(raw.find("\xC5\xA0"), std::string::npos);
    EXPECT_EQ(closeAndTellStatus(), "0");
}

// The whole dialogue as the terminal gets it, byte for byte: the letter in
// UTF-8 and nothing after the text (converted text keeps its own length).
TEST_F(Terminal, AUtf8TerminalGetsExactlyTheDialogueInUtf8) {
    ASSERT_TRUE(runTyped("C.UTF-8"));
    EXPECT_TRUE(waitForScreen(pane, "(H,N) translacija  v z osi", waitMs));
    EXPECT_EQ(dialogueOnTheTerminal(),
              expectedOnTheTerminal({"20", "50", "5", "5"}, defaultsReport, "\xC5\xA0"));
    EXPECT_EQ(bytesWritten(pane).find('\0'), std::string::npos) << "a NUL byte on the terminal";
    EXPECT_EQ(closeAndTellStatus(), "0");
}

// The terminal's character set comes from the locale, but nothing else does: in
// a locale with a decimal comma (Slovenian) the answers still take a point.
// scripts/test.sh generates sl_SI.UTF-8.
TEST_F(Terminal, ADecimalCommaLocaleStillReadsDecimalPoints) {
    ASSERT_TRUE(decimalCommaLocaleIsThere());

    const std::vector<std::string> answers = {"20.5", "12.5", "4", "3.5"};
    ASSERT_TRUE(runTyped("sl_SI.UTF-8", answers));
    EXPECT_TRUE(waitForScreen(pane, "(H,N) translacija  v z osi", waitMs));
    EXPECT_EQ(dialogueOnTheTerminal(),
              expectedOnTheTerminal(
                  answers, report("20.500000", "4.000000", "4.000000", "3.500000", "26.500000"),
                  "\xC5\xA0"));
    EXPECT_EQ(closeAndTellStatus(), "0");
}

} // namespace
