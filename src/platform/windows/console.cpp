// A Windows console shows the letter whatever its code page when it is
// written as a wide character; pipes and files get the Windows-1250 byte. The
// input is taken as bytes, and ends at Ctrl-Z as Windows' text mode ends it.

#include "platform/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// 0x8A would show as whatever the console's code page has there.
void writeConsoleText(FILE* out, const std::string& text) {
    HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
        fwrite(text.data(), 1, text.size(), out); // a pipe or a file
        return;
    }
    std::size_t start = 0;
    for (std::size_t caron; (caron = text.find('\x8A', start)) != std::string::npos;
         start = caron + 1) {
        fwrite(text.data() + start, 1, caron - start, out);
        fflush(out);
        DWORD written = 0;
        WriteConsoleW(console, L"\u0160", 1, &written, nullptr);
    }
    fwrite(text.data() + start, 1, text.size() - start, out);
}

// In its text mode the C runtime would turn CR LF into LF, but it also holds
// back a CR that ends what has come until it sees whether an LF follows: on a
// pipe kept open a line ended by CR alone would wait for the next line. The
// input is taken as bytes, and the line ends are the dialogue's. The text
// mode's other rule, the end of a pipe's or a file's input at Ctrl-Z, is
// Windows' own convention and is kept here.
void startConsoleInput(FILE* in) {
    const int fd = _fileno(in);
    if (fd >= 0) {
        _setmode(fd, _O_BINARY);
    }
}

int consoleInputByte(FILE* in) {
    const int c = fgetc(in);
    return c == 0x1A ? EOF : c;
}
