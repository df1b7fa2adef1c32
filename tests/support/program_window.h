#pragma once

// A fixture for tests that run a program with a window titled "Navojna gred"
// in the test run's X server: start it with pipes, wait for its window and its
// first finished picture, close it as a window manager does.

// GoogleTest before Xlib: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "support/cases.h"
#include "support/picture_checks.h"
#include "support/picture_wait.h"
#include "support/viewer_process.h"
#include "tools/wait_until.h"
#include "tools/xwindow.h"

#include <functional>
#include <iterator>
#include <string>
#include <vector>

class ProgramWindowTest : public testing::Test {
  protected:
    // waitMs bounds every single wait: a window, a picture, an exit.
    explicit ProgramWindowTest(int waitMs) : waitMs(waitMs) {}

    void SetUp() override {
        display = openDisplay();
        ASSERT_NE(display, nullptr) << "no X display";
        ASSERT_TRUE(noWindowLeft()) << "a window titled " << title << " is already open";
    }

    void TearDown() override {
        stopViewer(program);
        if (display) {
            noWindowLeft();
            XCloseDisplay(display);
        }
    }

    // A killed program's window goes once the X server has seen its client leave.
    bool noWindowLeft() {
        return waitUntil([&] { return findWindowByTitle(display, title) == 0; }, waitMs);
    }

    // Starts the program under test with these arguments, ending any earlier
    // program: here the Linux program; the Windows tests run the .exe under
    // Wine instead.
    virtual bool start(const std::vector<std::string>& args = {}) {
        std::vector<std::string> command{viewerBinary()};
        command.insert(command.end(), args.begin(), args.end());
        return launch(command);
    }

    // Starts the program, answers the dialogue at once and waits for its picture.
    bool startAnswered(const std::string& answers, const std::vector<std::string>& args = {}) {
        if (!start(args)) {
            return false;
        }
        writeInput(program, answers);
        return waitUntilDrawn();
    }

    // Starts command, ending any earlier program. Its window comes only once
    // the dialogue is answered: waitUntilDrawn waits for it.
    bool launch(const std::vector<std::string>& command) {
        stopViewer(program);
        window = 0;
        if (!noWindowLeft()) {
            ADD_FAILURE() << "an earlier window is still open";
            return false;
        }
        program = startProgram(command);
        return true;
    }

    // Waits for the program's window; where asked, moves it where it is seen
    // whole (GLUT without a window manager puts it at (-1, -1)).
    bool waitForProgramWindow() {
        window = waitForWindow(display, title, waitMs);
        if (window == 0) {
            readOutput(program, 0);
            ADD_FAILURE() << "the window did not appear; the program "
                          << (isRunning(program) ? "still runs" : "has ended")
                          << "; stdout: " << program.printed << "; stderr: " << program.complained;
            return false;
        }
        if (placeWindow) {
            moveIntoView(display, window);
        }
        return true;
    }

    Picture waitForPicture(const std::function<bool(const Picture&)>& test) {
        return ::waitForPicture(display, window, test, waitMs);
    }

    // Waits for the window, then for its first finished picture: its corner
    // shows the background.
    bool waitUntilDrawn() {
        if (window == 0 && !waitForProgramWindow()) {
            return false;
        }
        first = waitForPicture(isDrawn);
        if (first.width == 0) {
            ADD_FAILURE() << "the window was not drawn";
            return false;
        }
        return true;
    }

    // Answers step by step, each once its prompt is out and the program waits
    // for the answer, blocked reading its stdin: by then it has printed all it
    // prints before the answer, and that must be the prompt. asPrinted turns
    // the expected prompt into the bytes the program writes (line ends, say).
    // Then closes stdin if asked and waits for the first picture. False (and a
    // failure) if not.
    bool answerStepByStep(
        const std::vector<DialogueStep>& steps, bool closeInputAfter,
        const std::function<std::string(const std::string&)>& asPrinted =
            [](const std::string& text) { return text; }) {
        for (const DialogueStep& step : steps) {
            if (!waitForOutputEnding(program, asPrinted(step.waitFor), waitMs)) {
                ADD_FAILURE() << "prompt not shown; printed so far: " << program.printed;
                return false;
            }
            if (!waitUntilReadingInput(program, waitMs)) {
                ADD_FAILURE() << "not waiting for an answer; printed so far: " << program.printed;
                return false;
            }
            const std::string before = program.printed;
            readOutput(program, 0);
            if (program.printed != before) {
                ADD_FAILURE() << "printed without waiting for an answer: " << program.printed;
                return false;
            }
            writeInput(program, step.answer);
        }
        if (closeInputAfter) {
            closeInput(program);
        }
        return waitUntilDrawn();
    }

    // For a started program: feeds input and closes stdin. The program must
    // draw, end with status 0 once closed, and have printed the whole dialogue,
    // from opening to ending, whatever the input was.
    void expectCleanRunOn(const std::string& input, const std::string& opening,
                          const std::string& ending) {
        writeInput(program, input);
        closeInput(program);
        ASSERT_TRUE(waitUntilDrawn());
        EXPECT_EQ(closeAndWait(), 0);
        EXPECT_EQ(program.printed.rfind(opening, 0), 0u) << program.printed;
        ASSERT_GE(program.printed.size(), ending.size()) << program.printed;
        EXPECT_EQ(program.printed.substr(program.printed.size() - ending.size()), ending);
    }

    // Drives the drawn window through the keys, drags and sizes of cases.h.
    // Each pose key must change the picture, each size refit the shaft. That
    // the ignored keys and drags did nothing shows in the pose key pressed
    // after them, from the fitted pose: its picture must be the one it gave
    // from there before. Had one of them turned the shaft, that picture
    // would not come; had one ended the program, no picture would.
    void expectKeysTurnAndSizesRefit() {
        Picture before = first;
        Picture afterFirstKey;
        for (const char* key : poseKeys) {
            pressKey(display, window, key);
            const Picture changed =
                waitForPicture([&](const Picture& p) { return p.rgb != before.rgb; });
            ASSERT_GT(changed.width, 0) << key << " did not change the picture";
            if (afterFirstKey.width == 0) {
                afterFirstKey = changed;
            }
            before = changed;
        }

        for (const WindowSize& size : windowSizes) {
            const bool firstSize = size.width == first.width && size.height == first.height;
            resizeWindow(display, window, size.width, size.height);
            const Picture refitted = waitForPicture([&](const Picture& p) {
                return p.width == size.width && p.height == size.height && isDrawn(p) &&
                       (!firstSize || p.rgb == first.rgb);
            });
            ASSERT_GT(refitted.width, 0)
                << "no refitted picture at " << size.width << " x " << size.height
                << (firstSize ? ": the fitted picture did not come back" : "");
            EXPECT_TRUE(pixelIsShaft(refitted, size.width / 2, size.height / 2))
                << "the middle of the thread is at the centre";
        }
        const WindowSize& last = windowSizes[std::size(windowSizes) - 1];
        ASSERT_TRUE(last.width == first.width && last.height == first.height)
            << "the sizes must end at the first one, in the fitted pose";

        for (const char* key : ignoredKeys) {
            pressKey(display, window, key);
        }
        for (const PointerDrag& d : ignoredDrags) {
            dragPointer(display, window, d.x, d.y, d.x2, d.y2);
        }
        pressKey(display, window, poseKeys[0]);
        EXPECT_GT(
            waitForPicture([&](const Picture& p) { return p.rgb == afterFirstKey.rgb; }).width, 0)
            << poseKeys[0] << " after the ignored keys and drags did not give its picture from "
            << "the fitted pose: one of them changed the pose or ended the program";
        EXPECT_TRUE(isRunning(program)) << "an ignored key ended the program";
    }

    int closeAndWait() {
        requestClose(display, window);
        return waitForExit(program, waitMs);
    }

    const char* const title = "Navojna gred";
    const int waitMs;
    Display* display = nullptr;
    ViewerProcess program;
    Window window = 0;
    bool placeWindow = true;
    Picture first;
};
