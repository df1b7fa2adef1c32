// The Windows program, cross-built, run under Wine in the test run's X server
// and driven like the Linux one: the same dialogue bytes with Windows line
// ends, the same window and picture, keys, resizing and closing.
//
// scripts/test-windows.sh sets the environment: NAVOJNA_EXE (the .exe),
// NAVOJNA_WINE (Wine's loader), NAVOJNA_OBJDUMP (mingw-w64's objdump) and the
// Wine prefix. The Linux program comes from this build (or NAVOJNA_BINARY).

#include "support/cases.h"
#include "support/option_lines.h"
#include "support/picture_checks.h"
#include "support/program_window.h"
#include "support/random_answers.h"
#include "support/read_to_end.h"
#include "support/student_folder.h"
#include "support/terminal_pane.h"
#include "support/transcript.h"
#include "support/viewer_process.h"
#include "tools/xwindow.h"
#include "version/version.h"

#include <X11/Xutil.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// At most 0.1 % of the pixels of the Windows picture may differ at all from
// the Linux one. Both are Mesa's, through GLX; under Wine the GLU calls are
// Wine's own glu32, whose matrices may round a few edge pixels the other way.
// A wrong pose, size, light or depth test changes far more.
constexpr PictureTolerance sameAsLinux{0.001, 0};

std::string setting(const char* name, const char* fallback) {
    const char* value = getenv(name);
    return value && *value ? value : fallback;
}

const std::string exe = setting("NAVOJNA_EXE", "");
const std::string wine = setting("NAVOJNA_WINE", "wine64");

// The Linux bytes as the Windows C runtime writes them to a text stream.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// What freeglut for Windows prints when it cannot open the display device
// that it was given (after "freeglut (<program>)").
const std::string badDisplayWarning =
    "): fgPlatformInitialize: CreateDC failed, Screen size info may be incorrect\r\nThis is "
    "quite likely caused by a bad '-display' parameter\r\n";

// The program's windows at any depth that are viewable: those titled like its
// window, and every window of its class (Wine's hidden helpers among them).
std::vector<Window> viewableWindowsOfTheProgram(Display* display) {
    XSync(display, False);
    return viewableWindows(display, [&](Window w) {
        XClassHint hint{};
        bool ours = false;
        if (XGetClassHint(display, w, &hint) != 0) {
            ours = hint.res_name && std::string(hint.res_name) == "navojna-gred.exe";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return ours || windowName(display, w) == "Navojna gred";
    });
}

class UnderWine : public ProgramWindowTest {
  protected:
    UnderWine() : ProgramWindowTest(30000) {} // Wine's start included

    void SetUp() override {
        struct stat s {};
        ASSERT_FALSE(exe.empty()) << "NAVOJNA_EXE is not set: run scripts/test-windows.sh";
        ASSERT_EQ(stat(exe.c_str(), &s), 0) << exe << " does not exist";
        ProgramWindowTest::SetUp();
    }

    // The .exe under Wine, which places its window inside the screen by itself.
    bool start(const std::vector<std::string>& args = {}) override {
        placeWindow = false;
        std::vector<std::string> command{wine, exe};
        command.insert(command.end(), args.begin(), args.end());
        return launch(command);
    }

    // The Linux program, for its picture; its window is moved into view.
    bool startLinuxProgram() {
        placeWindow = true;
        return launch({viewerBinary()});
    }
};

// The import table: only Windows' own DLLs, so the .exe runs alone. ADVAPI32
// is there for freeglut's joystick support, which reads the registry.
TEST(WindowsProgram, ImportsOnlyWindowsOwnLibraries) {
    ASSERT_FALSE(exe.empty()) << "NAVOJNA_EXE is not set: run scripts/test-windows.sh";
    const std::string command =
        shellCommand({setting("NAVOJNA_OBJDUMP", "x86_64-w64-mingw32-objdump"), "-p", exe});
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    const std::string text = readToEnd(pipe);
    ASSERT_EQ(pclose(pipe), 0) << command << " failed";

    std::set<std::string> imported;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string key = "DLL Name: ";
        const std::size_t at = line.find(key);
        if (at != std::string::npos) {
            std::string name = line.substr(at + key.size());
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            imported.insert(name);
        }
    }
    const std::set<std::string> windowsOwn = {"kernel32.dll", "user32.dll",  "gdi32.dll",
                                              "opengl32.dll", "glu32.dll",   "winmm.dll",
                                              "msvcrt.dll",   "advapi32.dll"};
    for (const std::string& name : imported) {
        const bool ucrt = name == "ucrtbase.dll" || name.rfind("api-ms-win-crt-", 0) == 0;
        EXPECT_TRUE(windowsOwn.count(name) || ucrt) << "imports " << name;
    }
    for (const char* needed : {"kernel32.dll", "opengl32.dll", "glu32.dll"}) {
        EXPECT_TRUE(imported.count(needed)) << "does not import " << needed << "; objdump said:\n"
                                            << text;
    }
}

TEST_F(UnderWine, DialoguePrintsTheLinuxBytesWithCrLfLineEnds) {
    for (const DialogueCase& c : dialogueCases()) {
        SCOPED_TRACE(c.name);
        // What the Linux program prints for the same input, on both streams.
        ASSERT_TRUE(startLinuxProgram());
        for (const DialogueStep& step : c.steps) {
            writeInput(program, step.answer);
        }
        if (c.closeInputAfter) {
            closeInput(program);
        }
        ASSERT_TRUE(waitUntilDrawn());
        ASSERT_EQ(closeAndWait(), 0);
        ASSERT_EQ(program.printed, c.expected) << "the Linux program";
        ASSERT_EQ(program.complained, c.complaint) << "the Linux program";

        ASSERT_TRUE(start());
        ASSERT_TRUE(answerStepByStep(c.steps, c.closeInputAfter, withCrLf));
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.printed, withCrLf(c.expected));
        EXPECT_NE(program.printed.find('\x8A'), std::string::npos) << "no byte 0x8A";
        EXPECT_EQ(program.complained, withCrLf(c.complaint));
        ASSERT_TRUE(noWindowLeft()) << "the window outlived its process";
    }
}

// Ctrl-Z ends the input of a pipe on Windows, as its C runtime has always
// ended it there: the dialogue goes on as at the end of input, with the pipe
// still open. On Linux the byte is a character of the answer, which then
// cannot be read.
TEST_F(UnderWine, CtrlZEndsThePipesInputWhereLinuxReadsItAsText) {
    const std::string ctrlZ = "\x1A";
    const std::vector<DialogueStep> steps = {{greeting + prompts[0], "20" + ctrlZ + "50 7 3\n"}};
    ASSERT_TRUE(start());
    ASSERT_TRUE(answerStepByStep(steps, false, withCrLf));
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, withCrLf(transcript(shortShaftReport)));
    EXPECT_EQ(program.complained, "");

    ASSERT_TRUE(startLinuxProgram());
    ASSERT_TRUE(answerStepByStep(steps, false));
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, transcript(shortShaftReport));
    EXPECT_EQ(program.complained, unreadableNote("Dolzina ostalega dela gredi", "\\x1A50 7 3"));
}

// The window comes after the answers: while the program waits on the console,
// none of its windows is shown; after the last answer its window is.
TEST_F(UnderWine, NoVisibleWindowWhileItWaitsOnTheConsole) {
    ASSERT_TRUE(start());
    const std::vector<DialogueStep> steps = {
        {greeting + prompts[0], "20\n"}, {prompts[1], "50 5\n"}, {prompts[3], "5\n"}};
    for (const DialogueStep& step : steps) {
        SCOPED_TRACE(step.waitFor);
        ASSERT_TRUE(waitForOutputEnding(program, withCrLf(step.waitFor), waitMs))
            << program.printed;
        ASSERT_TRUE(waitUntilReadingInput(program, waitMs)) << "not waiting for an answer";
        EXPECT_EQ(viewableWindowsOfTheProgram(display).size(), 0u) << "a window while it waits";
        writeInput(program, step.answer);
    }
    ASSERT_TRUE(waitUntilDrawn());
    EXPECT_EQ(viewableWindowsOfTheProgram(display), std::vector<Window>{window});
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, withCrLf(transcript(defaultsReport)));
    EXPECT_EQ(program.complained, "");
}

// Wine hands the X server's DISPLAY to the Windows program, as an X server for
// Windows does, and freeglut for Windows would take it for a display device.
// It does not reach freeglut: a good run writes nothing to stderr. A -display
// given on the command line still does: freeglut cannot open that device and
// warns, and the program runs on.
TEST_F(UnderWine, DisplayOfTheEnvironmentDoesNotReachGlutButMinusDisplayDoes) {
    const char* named = getenv("DISPLAY");
    ASSERT_TRUE(named != nullptr && *named != '\0') << "the test needs DISPLAY set, as Wine does";
    ASSERT_TRUE(startAnswered("20 50 5 5\n"));
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.complained, "");
    EXPECT_EQ(program.printed, withCrLf(transcript(defaultsReport)));

    for (const std::string& given : {std::string("NOSUCHDEVICE"), std::string(named)}) {
        SCOPED_TRACE("-display " + given);
        ASSERT_TRUE(startAnswered("20 50 5 5\n", {"-display", given}));
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.complained.rfind("freeglut (", 0), 0u) << program.complained;
        const std::size_t at = program.complained.find(badDisplayWarning);
        ASSERT_NE(at, std::string::npos) << program.complained;
        EXPECT_EQ(at + badDisplayWarning.size(), program.complained.size()) << program.complained;
        EXPECT_EQ(program.printed, withCrLf(transcript(defaultsReport)));
    }
}

TEST_F(UnderWine, WindowIsTitled500By500AndDrawsTheLinuxPicture) {
    // The Linux program first, alone on the display: overlapping windows would
    // spoil each other's pixels.
    ASSERT_TRUE(startLinuxProgram());
    writeInput(program, "20 50 5 5\n");
    ASSERT_TRUE(waitUntilDrawn());
    const Picture onLinux = first;
    EXPECT_EQ(closeAndWait(), 0);
    const PictureSummary linuxSummary = summarise(onLinux);
    ASSERT_GT(linuxSummary.grey, onLinux.width * onLinux.height / 10) << "no shaft on Linux";

    ASSERT_TRUE(startAnswered("20 50 5 5\n"));
    int width = 0, height = 0;
    windowSize(display, window, width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 500);
    ASSERT_EQ(first.width, onLinux.width);
    ASSERT_EQ(first.height, onLinux.height);
    const PictureDifference d = differenceOf(first, onLinux, 0);
    std::printf("pixels that differ from the Linux picture: %.4f %% (%ld of %d)\n", 100 * d.share,
                d.differing, first.width * first.height);
    EXPECT_TRUE(matchesPicture(first, onLinux, "windows-20-50-5-5", sameAsLinux));
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, withCrLf(transcript(defaultsReport)));
    EXPECT_EQ(program.complained, "");
}

TEST_F(UnderWine, KeyChangesThePictureResizeRefitsCloseEndsWithStatusZero) {
    ASSERT_TRUE(startAnswered("20 50 5 5\n"));
    expectKeysTurnAndSizesRefit();
    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(program.printed, withCrLf(transcript(defaultsReport)));
    EXPECT_EQ(program.complained, "");
    EXPECT_TRUE(noWindowLeft()) << "the window outlived its process";
}

// Whatever arrives on stdin, the Windows program shows its window and ends
// cleanly when it is closed.
TEST_F(UnderWine, RandomInputNeverHangsOrCrashesTheProgram) {
    std::mt19937 random(2026);
    const std::string opening =
        withCrLf(greeting + prompts[0] + prompts[1] + prompts[2] + prompts[3]);
    for (int i = 0; i < 4; ++i) {
        const std::string input = randomAnswers(random) + randomAnswers(random);
        SCOPED_TRACE("input: " + input);
        ASSERT_TRUE(start());
        expectCleanRunOn(input, opening, withCrLf(keyHelp));
    }
}

// A stream closed by the shell that starts Wine: Wine gives the program a
// handle on the current folder for it, which reads nothing and takes no
// writes, and the program runs as with the stream open: its window comes and
// closes with status 0, the streams left open get their bytes, and a closed
// stdin ends the input, so the values not given keep their defaults.
TEST_F(UnderWine, AClosedStreamLeavesTheProgramRunningAsEver) {
    const std::string input = "20\nx\n"; // the second answer gets a note on stderr
    const std::string note = withCrLf(unreadableNote("Dolzina ostalega dela gredi", "x"));
    const std::string printed = withCrLf(transcript(shortShaftReport));
    const std::pair<const char*, std::pair<std::string, std::string>> cases[] = {
        {">&-", {"", note}},
        {"<&-", {printed, ""}},
        {"2>&-", {printed, ""}},
    };
    for (const auto& [closing, streams] : cases) {
        SCOPED_TRACE(closing);
        placeWindow = false;
        ASSERT_TRUE(launch({"sh", "-c", std::string("exec \"$0\" \"$@\" ") + closing, wine, exe}));
        writeInput(program, input);
        if (!waitUntilDrawn()) {
            continue; // the next case ends this program
        }
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.printed, streams.first);
        EXPECT_EQ(program.complained, streams.second);
    }
}

// --help and --version answer at once with Windows line ends; no window opens.
TEST_F(UnderWine, HelpAndVersionAnswerWithoutAWindow) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        program = startProgram({wine, exe, option});
        closeInput(program);
        EXPECT_EQ(waitForExit(program, waitMs), 0);
        const std::string want = option == std::string("--help")
                                     ? helpTitle + "\r\n"
                                     : std::string("navojna-gred ") + NAVOJNA_VERSION + "\r\n";
        EXPECT_EQ(program.printed.rfind(want, 0), 0u) << program.printed;
        if (option == std::string("--help")) {
            EXPECT_NE(program.printed.find("\x8Atevilo ovojev                stevilo ovojev navoja "
                                           "(5)\r\n"),
                      std::string::npos)
                << program.printed;
        } else {
            EXPECT_EQ(program.printed, want);
        }
        EXPECT_EQ(program.complained, "");
        EXPECT_EQ(findWindowByTitle(display, title), 0u);
    }
}

// A wrong argument: one line, status 2, before freeglut or the console sees
// anything.
TEST_F(UnderWine, AWrongArgumentEndsWithOneLineAndStatus2) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--verison"}, unknownArgumentLine("--verison")},
        {{"-geometry", "banana"}, badGeometryLine("banana")},
    };
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(args.back());
        std::vector<std::string> command{wine, exe};
        command.insert(command.end(), args.begin(), args.end());
        program = startProgram(command);
        writeInput(program, "20 50 5 5\n");
        closeInput(program);
        EXPECT_EQ(waitForExit(program, waitMs), 2);
        EXPECT_EQ(program.complained, withCrLf(line));
        EXPECT_EQ(program.printed, "");
        EXPECT_EQ(findWindowByTitle(display, title), 0u);
    }
}

// In a console (Wine gives a program started from a terminal one) the letter
// is written as a wide character, so the terminal shows it in its own encoding;
// the byte 0x8A would show as whatever the console's code page has there.
// The command typed starts a copy of the .exe in a folder whose path has
// blanks and letters with carons, with the prefix reached through that folder
// too, as from a student's clone.
TEST_F(UnderWine, AConsoleShowsTheLetterSWithCaron) {
    const std::string copy = copyIntoStudentFolder(exe);
    const std::string prefix = linkInStudentFolder(setting("WINEPREFIX", ""), "wine prefix");
    ASSERT_NE(copy, "") << "no copy of " << exe << " in " << studentFolder();
    ASSERT_NE(prefix, "") << "no link to the Wine prefix in " << studentFolder();
    TerminalPane pane = openTerminalPane(
        {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "WINEARCH=win64", "LANG=C.UTF-8"});
    runCommand(pane, shellCommand({wine, copy}));
    for (const TypedAnswer& typed : typedDialogue) {
        ASSERT_TRUE(waitForScreen(pane, typed.prompt, waitMs));
        // The prompt is out before the program reads, and the console takes
        // the terminal over only once it does: typed before that, Enter
        // would reach it as a line feed and the answer would never end.
        ASSERT_TRUE(waitForRawTerminal(pane, waitMs));
        typeLine(pane, typed.answer);
    }
    for (const char* shown : utf8ScreenAfterTyping) {
        EXPECT_TRUE(waitForScreen(pane, shown, waitMs));
    }
    window = waitForWindow(display, title, waitMs);
    ASSERT_NE(window, 0u) << "the window did not appear";
    ASSERT_TRUE(waitUntilDrawn());
    requestClose(display, window);
    EXPECT_EQ(exitStatusOf(pane, waitMs), "0");
}

} // namespace
