/*
 * Each pane is a shell in a detached tmux session with a server of its own, reached through the
 * pane's socket. Input goes in as keys through typeLine; results come back from the screen, the
 * log of written bytes, the terminal's settings or a status file. A TerminalPane owns its server
 * and files, hands them on when moved and ends them when closed. tmux's errors are dropped, so a
 * failed call shows only as empty output.
 */
#include "support/terminal_pane.h"
#include "support/read_to_end.h"
#include "tools/wait_until.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

// One name serves every pane, because each has its own server.
const std::string session = "navojna";

constexpr int screenPollMs = 50;

// Kills every process of the session that leader leads. A hung-up terminal
// signals only its session leader, the shell, and sh passes nothing on to
// the programs it started.
void killSession(int leader) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(processes)) {
        // Names that are not numbers, such as "self", give 0 and are skipped.
        const int pid = atoi(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        // A process that has ended meanwhile gives an empty text and is passed over. The last
        // parenthesis is sought because a program's name may itself contain some.
        const std::string text = fileContents("/proc/" + std::to_string(pid) + "/stat");
        // After the name in parentheses: state, parent, process group, session.
        const std::size_t end = text.rfind(')');
        if (end == std::string::npos) {
            continue;
        }
        std::istringstream fields(text.substr(end + 1));
        char state = 0;
        int parent = 0, group = 0, sessionId = 0;
        if (fields >> state >> parent >> group >> sessionId && sessionId == leader) {
            kill(pid, SIGKILL);
        }
    }
    closedir(processes);
}

} // namespace

// The pane's shell is sh, and tmux hands its own command lines to sh too.
std::string shellQuoted(const std::string& text) {
    // Inside single quotes only the quote itself is special: it's becomes 'it'\''s'. An empty text
    // becomes '', which still counts as a word.
    std::string q = "'";
    for (char c : text) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

std::string shellCommand(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + shellQuoted(word);
    }
    return line;
}

std::string tmux(const TerminalPane& pane, const std::string& arguments) {
    // arguments goes to sh as it stands, so callers quote their own parts. /dev/null as the
    // configuration keeps the user's tmux settings out.
    const std::string command =
        "tmux -S " + shellQuoted(pane.socket) + " -f /dev/null " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
        output = readToEnd(p);
        pclose(p);
    }
    return output;
}

// The assignment closes this pane first, so the initial shellPid must not be positive and the
// initial socket must be empty.
TerminalPane::TerminalPane(TerminalPane&& other) noexcept {
    *this = std::move(other);
}

TerminalPane& TerminalPane::operator=(TerminalPane&& other) noexcept {
    if (this != &other) {
        // The old server must end before its socket path is overwritten, as nothing could reach it
        // afterwards. The exchanges leave other with no socket and no pid, so its destructor does
        // nothing.
        closeTerminalPane(*this);
        socket = std::exchange(other.socket, std::string());
        outputPath = std::exchange(other.outputPath, std::string());
        tty = std::exchange(other.tty, std::string());
        scriptPath = std::exchange(other.scriptPath, std::string());
        statusPath = std::exchange(other.statusPath, std::string());
        typed = std::exchange(other.typed, std::string());
        shellPid = std::exchange(other.shellPid, -1);
    }
    return *this;
}

TerminalPane::~TerminalPane() {
    closeTerminalPane(*this);
}

TerminalPane openTerminalPane(const std::vector<std::string>& extraEnvironment) {
    static int panes = 0;
    TerminalPane pane;
    const std::string id = std::to_string(getpid()) + "-" + std::to_string(++panes);
    // A socket path of the test's own: tmux leaves its socket behind when its
    // server is killed, and one named by path can be removed afterwards.
    pane.socket = testing::TempDir() + "navojna-tmux-" + id;
    pane.outputPath = testing::TempDir() + "navojna-terminal-" + id;
    pane.scriptPath = testing::TempDir() + "navojna-command-" + id;
    pane.statusPath = testing::TempDir() + "navojna-status-" + id;
    for (const std::string* path :
         {&pane.socket, &pane.outputPath, &pane.scriptPath, &pane.statusPath}) {
        // A process id can come round again, and the log is appended to, so leftovers under the
        // same name would mix with this pane's output.
        std::remove(path->c_str());
    }
    const char* display = getenv("DISPLAY");
    const char* home = getenv("HOME");
    std::vector<std::string> shell = {"env",
                                      "-i",
                                      "PATH=/usr/bin:/bin",
                                      "TERM=xterm",
                                      "LIBGL_ALWAYS_SOFTWARE=1",
                                      "DISPLAY=" + std::string(display ? display : ""),
                                      "HOME=" + std::string(home ? home : "/tmp")};
    // These follow the fixed variables, so a repeated name overrides the one above. Each must have
    // the form NAME=value, since env takes the first word without an equals sign as the program to
    // run.
    shell.insert(shell.end(), extraEnvironment.begin(), extraEnvironment.end());
    shell.push_back("sh");
    // Quoted twice for two shells: shellCommand quotes the words for the one tmux starts, and the
    // outer quoting hands popen's shell the whole line as one argument.
    tmux(pane,
         "new-session -d -s " + session + " -x 100 -y 60 " + shellQuoted(shellCommand(shell)));
    tmux(pane, "pipe-pane -o -t " + session + " " +
                   shellQuoted("cat >> " + shellQuoted(pane.outputPath)));
    pane.tty = tmux(pane, "display-message -p -t " + session + " '#{pane_tty}'");
    if (!pane.tty.empty() && pane.tty.back() == '\n') {
        pane.tty.pop_back();
    }
    // atoi stops at the line end and gives 0 for empty output, a value that closeTerminalPane does
    // not take for a session.
    pane.shellPid = atoi(tmux(pane, "display-message -p -t " + session + " '#{pane_pid}'").c_str());
    return pane;
}

// Can be called again: the reset pid and the cleared socket make a second call do nothing. The
// socket path is cleared last because kill-server and the removal still need it.
void closeTerminalPane(TerminalPane& pane) {
    if (pane.shellPid > 0) {
        killSession(pane.shellPid);
        pane.shellPid = -1;
    }
    if (!pane.socket.empty()) {
        tmux(pane, "kill-server");
        for (const std::string* path :
             {&pane.socket, &pane.outputPath, &pane.scriptPath, &pane.statusPath}) {
            std::remove(path->c_str());
        }
        pane.socket.clear();
    }
}

void typeLine(TerminalPane& pane, const std::string& text) {
    pane.typed += text + "\n";
    // With -l the text is typed letter by letter, even if it is a key's name such as Enter; the
    // real Enter key is sent separately.
    tmux(pane, "send-keys -t " + session + " -l " + shellQuoted(text));
    tmux(pane, "send-keys -t " + session + " Enter");
}

std::string screenOf(const TerminalPane& pane) {
    return tmux(pane, "capture-pane -p -t " + session);
}

bool waitForScreen(const TerminalPane& pane, const std::string& text, int timeoutMs) {
    // After typing "echo done", a wait for "done" could succeed on the echo before the command has
    // run, so such a wait fails at once.
    if (pane.typed.find(text) != std::string::npos) {
        ADD_FAILURE() << "waiting for text that was typed, which its echo shows: " << text;
        return false;
    }
    if (waitUntil([&] { return screenOf(pane).find(text) != std::string::npos; }, timeoutMs,
                  screenPollMs)) {
        return true;
    }
    ADD_FAILURE() << "not on the screen: " << text << "\nscreen:\n" << screenOf(pane);
    return false;
}

bool waitForRawTerminal(const TerminalPane& pane, int timeoutMs) {
    // Keeps the last flags that could be read, for the failure message; it stays 0 if the terminal
    // was never read.
    tcflag_t lineFlags = 0;
    const bool raw = waitUntil(
        [&] {
            // Only the terminal's settings are read; O_NOCTTY keeps it from
            // becoming the test's controlling terminal.
            const int fd = open(pane.tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
            termios settings{};
            const bool read = fd >= 0 && tcgetattr(fd, &settings) == 0;
            if (fd >= 0) {
                close(fd);
            }
            if (read) {
                lineFlags = settings.c_lflag & (ICANON | ECHO);
            }
            return read && lineFlags == 0;
        },
        timeoutMs, screenPollMs);
    if (raw) {
        return true;
    }
    ADD_FAILURE() << "the terminal " << pane.tty << " still edits lines or echoes (local flags 0x"
                  << std::hex << lineFlags << std::dec << ")\nscreen:\n"
                  << screenOf(pane);
    return false;
}

std::string bytesWritten(const TerminalPane& pane) {
    return fileContents(pane.outputPath);
}

void runCommand(TerminalPane& pane, const std::string& command) {
    // Must come before the command is typed, or exitStatusOf could return the previous command's
    // status.
    std::remove(pane.statusPath.c_str());
    std::ofstream script(pane.scriptPath, std::ios::trunc);
    script << command << "\necho $? >" << shellQuoted(pane.statusPath) << "\n";
    // Closing writes out the buffered script before the shell is told to read it.
    script.close();
    // The dot runs the script in the pane's own shell, so a cd in it lasts. Only this line counts
    // as typed, so waitForScreen may look for words of the command. A command that exits the shell
    // leaves no status.
    typeLine(pane, ". " + shellQuoted(pane.scriptPath));
}

std::string exitStatusOf(const TerminalPane& pane, int timeoutMs) {
    std::string status;
    // Complete once its line has ended; the shell may be writing it.
    const bool ended = waitUntil(
        [&] {
            status = fileContents(pane.statusPath);
            // The redirection creates the file before echo fills it, so an empty file means not
            // finished. "0" and a line end come back as "0".
            return !status.empty() && status.back() == '\n';
        },
        timeoutMs);
    if (!ended) {
        return "still running";
    }
    status.pop_back();
    return status;
}
