#pragma once

// A real terminal for a program under test: a tmux pane running sh, on a tmux
// server of the test's own. The test types with send-keys, reads the screen
// with capture-pane, and gets the bytes written to the terminal through
// pipe-pane. How a command ended comes from a file, never from the screen,
// where the echo of what was typed could pass for it.

#include <string>
#include <vector>

// A pane closes itself when it goes out of scope, so a test that fails half
// way (an ASSERT returns early) leaves no tmux server and no socket behind.
struct TerminalPane {
    std::string socket;     // the path of the tmux server's socket
    std::string outputPath; // every byte the pane's programs wrote
    std::string tty;        // the pane's terminal device
    std::string scriptPath; // the command that runCommand has the shell run
    std::string statusPath; // how that command ended, written by the shell
    std::string typed;      // every line typed so far, each with its "\n"
    int shellPid = -1;      // the pane's shell, leader of the terminal's session

    TerminalPane() = default;
    TerminalPane(const TerminalPane&) = delete;
    TerminalPane& operator=(const TerminalPane&) = delete;
    TerminalPane(TerminalPane&& other) noexcept;
    TerminalPane& operator=(TerminalPane&& other) noexcept;
    ~TerminalPane();
};

// Starts a pane whose shell has only PATH, TERM, DISPLAY, LIBGL_ALWAYS_SOFTWARE,
// HOME and the given extra "NAME=value" settings in its environment; a value
// may hold any bytes, blanks among them.
TerminalPane openTerminalPane(const std::vector<std::string>& extraEnvironment = {});

// Ends whatever still runs in the pane's terminal session, then the tmux
// server, and removes its socket and the output file; always safe to call.
// A program left running would go on without its terminal (reads end) and
// might open a window that the next test finds.
void closeTerminalPane(TerminalPane& pane);

// One tmux command on the pane's server; what it printed.
std::string tmux(const TerminalPane& pane, const std::string& arguments);

// Types text (taken literally) and Enter.
void typeLine(TerminalPane& pane, const std::string& text);

std::string screenOf(const TerminalPane& pane);

// Waits until text is on the screen; on timeout a test failure showing the
// screen. Text that was typed into the pane is refused at once (a test
// failure): its echo would end the wait before the program wrote anything.
bool waitForScreen(const TerminalPane& pane, const std::string& text, int timeoutMs);

// Waits until a program in the pane reads the keys itself: the terminal's line
// editing and echo are off. Wine's console switches them off only when the
// program first reads; keys typed before that are edited by the terminal,
// which turns Enter into a line feed that the console does not take for
// Enter. On timeout a test failure.
bool waitForRawTerminal(const TerminalPane& pane, int timeoutMs);

std::string bytesWritten(const TerminalPane& pane);

// Text as one word for sh, in single quotes, whatever it holds.
std::string shellQuoted(const std::string& text);

// A command line for sh that runs words[0] with the rest as its arguments,
// each word as it is (a path with blanks stays one argument).
std::string shellCommand(const std::vector<std::string>& words);

// Has the pane's shell run command and then write its exit status to the
// pane's status file: the command goes into a script that the shell sources,
// so the line typed is only ". <script>", the same whatever the command and
// wherever the clone lives. exitStatusOf waits for that file ("0", or "still
// running" when it has not come by the deadline; it looks at least once).
void runCommand(TerminalPane& pane, const std::string& command);
std::string exitStatusOf(const TerminalPane& pane, int timeoutMs);
