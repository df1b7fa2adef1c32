// The tests' terminal pane itself: how a command run in it ended is read
// right, whatever the command's length does to the lines of the screen.

#include "support/read_to_end.h"
#include "support/terminal_pane.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Bounds every single wait; a tmux call takes long on a loaded machine.
constexpr int waitMs = 30000;

// A command of exactly length characters that waits for a line, then ends
// with status: sh's $0 is the padding.
std::string commandEndingWith(int status, std::size_t length) {
    std::string command = "read line; sh -c 'exit " + std::to_string(status) + "' ";
    return command + std::string(length > command.size() ? length - command.size() : 1, 'x');
}

// The pane is 100 columns wide. Typed lines from well short of one width to
// beyond two, one character longer each time, put the line's wrap at every
// place of whatever a command line carries after the command. While the
// command waits, nothing on the screen may pass for its end; once it has its
// line, its own status is read, a new one each time, so that the report of
// the one before cannot pass for it either.
TEST(TerminalPane, ExitStatusOfCommandsOfEveryLengthAroundThePaneWidth) {
    TerminalPane pane = openTerminalPane();
    ASSERT_GT(pane.shellPid, 0) << "no tmux pane (Debian package tmux)";
    for (std::size_t length = 50; length <= 200; ++length) {
        SCOPED_TRACE("a command of " + std::to_string(length) + " characters");
        const int status = static_cast<int>(length % 200) + 1;
        runCommand(pane, commandEndingWith(status, length));
        ASSERT_EQ(exitStatusOf(pane, 60), "still running") << screenOf(pane);
        typeLine(pane, "go");
        ASSERT_EQ(exitStatusOf(pane, waitMs), std::to_string(status)) << screenOf(pane);
    }
}

// What a program prints, a report of its own or the words of one, is not how
// it ended; nor is a status of 0 missed.
TEST(TerminalPane, ExitStatusIsNotWhatTheProgramPrints) {
    TerminalPane pane = openTerminalPane();
    ASSERT_GT(pane.shellPid, 0) << "no tmux pane (Debian package tmux)";
    const std::pair<const char*, const char*> cases[] = {
        {"echo program ended with 7; echo 7; sh -c 'exit 3'", "3"},
        {"printf 'program ended with '; sleep 0.3; echo 9", "0"},
        {"true", "0"},
        {"false", "1"},
    };
    for (const auto& [command, status] : cases) {
        SCOPED_TRACE(command);
        runCommand(pane, command);
        EXPECT_EQ(exitStatusOf(pane, waitMs), status) << screenOf(pane);
    }
}

// A command that has not ended is reported as such within the wait, and its
// status once it has.
TEST(TerminalPane, ACommandStillRunningIsReportedSo) {
    TerminalPane pane = openTerminalPane();
    ASSERT_GT(pane.shellPid, 0) << "no tmux pane (Debian package tmux)";
    runCommand(pane, "read line; exit_with() { return \"$1\"; }; exit_with \"$line\"");
    EXPECT_EQ(exitStatusOf(pane, 300), "still running");
    typeLine(pane, "5");
    EXPECT_EQ(exitStatusOf(pane, waitMs), "5") << screenOf(pane);
}

// Words with blanks, quotes, the shell's own characters and letters with
// carons reach the command whole, each as one argument, and so does a value of
// the pane's environment: the tests' paths pass through here.
TEST(TerminalPane, ArgumentsAndEnvironmentReachTheCommandAsTheyAre) {
    const std::vector<std::string> words = {
        "Moji projekti/\xC5\xBDiga/naloga 3 \xC4\x8D\xC5\xA1\xC5\xBE",
        "it's",
        "\"quoted\" and \\ back",
        "$HOME `id` $(id) ; | & > < * ?",
        "  leading and trailing  ",
        "",
        "tab\there",
    };
    const std::string value = words[0] + " 'x' $HOME";
    TerminalPane pane = openTerminalPane({"NAVOJNA_VALUE=" + value});
    ASSERT_GT(pane.shellPid, 0) << "no tmux pane (Debian package tmux)";
    const std::string received = testing::TempDir() + "navojna-words-" + std::to_string(getpid());
    std::vector<std::string> command = {
        "sh", "-c", "printf '%s\\n' \"$NAVOJNA_VALUE\" \"$@\" >\"$0\"", received};
    command.insert(command.end(), words.begin(), words.end());
    runCommand(pane, shellCommand(command));
    ASSERT_EQ(exitStatusOf(pane, waitMs), "0") << screenOf(pane);
    std::string expected = value + "\n";
    for (const std::string& word : words) {
        expected += word + "\n";
    }
    EXPECT_EQ(fileContents(received), expected);
    std::remove(received.c_str());
}

// A wait for text that was typed would end at its echo: it fails at once,
// however long it was given (well before that time, whatever the machine's
// load), and one for text not typed still waits.
TEST(TerminalPane, AWaitForTypedTextFails) {
    static TerminalPane pane; // for the statement that must fail
    pane = openTerminalPane();
    ASSERT_GT(pane.shellPid, 0) << "no tmux pane (Debian package tmux)";
    runCommand(pane, "read line; echo \"got $line\"");
    typeLine(pane, "Velikost 20");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(waitForScreen(pane, "Velikost 20", 4 * waitMs), "typed");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(waitMs));
    EXPECT_TRUE(waitForScreen(pane, "got Velikost", waitMs));
    EXPECT_EQ(exitStatusOf(pane, waitMs), "0");
    closeTerminalPane(pane);
}

} // namespace
