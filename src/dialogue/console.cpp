#include "dialogue/console.h"

#include <cstdarg>
#include <string>

// The one place where Linux and Windows differ on the console: how to tell a
// terminal from a pipe or a file, how to show it the letter, and how the
// input's bytes come.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)

// A console shows the letter whatever its code page when it is written as a
// wide character; 0x8A would show as whatever that code page has there.
void writeText(FILE* out, const std::string& text) {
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

#else

// The terminal's character set comes from the locale. Only LC_CTYPE is taken
// from the environment, so numbers are still read with a decimal point, and
// only once a terminal is seen, so pipes run in the "C" locale as always.
std::string terminalEncoding() {
    static const std::string encoding = [] {
        setlocale(LC_CTYPE, "");
        return std::string(nl_langinfo(CODESET));
    }();
    return encoding;
}

// The text in the terminal's encoding; empty when it cannot be converted
// (a plain ASCII terminal, or ISO-8859-1, has no S with caron).
std::string converted(const std::string& text) {
    iconv_t cd = iconv_open(terminalEncoding().c_str(), "WINDOWS-1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string result(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = &result[0];
    std::size_t outLeft = result.size();
    const bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok || inLeft != 0) {
        return {};
    }
    result.resize(result.size() - outLeft);
    return result;
}

void writeText(FILE* out, const std::string& text) {
    const int fd = fileno(out);
    if (fd < 0 || !isatty(fd) || text.find('\x8A') == std::string::npos) {
        fwrite(text.data(), 1, text.size(), out); // pipes and files get the byte
        return;
    }
    std::string shown = converted(text);
    if (shown.empty()) {
        // A terminal without the letter shows the byte as nothing or as
        // garbage: the nearest letter reads better, as on the manual page.
        shown = text;
        for (char& c : shown) {
            if (c == '\x8A') {
                c = 'S';
            }
        }
    }
    fwrite(shown.data(), 1, shown.size(), out);
}

#endif

} // namespace

#if defined(_WIN32)

// In its text mode the C runtime would turn CR LF into LF, but it also holds
// back a CR that ends what has come until it sees whether an LF follows: on a
// pipe kept open a line ended by CR alone would wait for the next line. The
// input is taken as bytes, and the line ends are the dialogue's. The text
// mode's other rule, the end of a pipe's or a file's input at Ctrl-Z, is
// Windows' own convention and is kept here.
void startInput(FILE* in) {
    const int fd = _fileno(in);
    if (fd >= 0) {
        _setmode(fd, _O_BINARY);
    }
}

int inputByte(FILE* in) {
    const int c = fgetc(in);
    return c == 0x1A ? EOF : c;
}

#else

void startInput(FILE*) {}

int inputByte(FILE* in) {
    return fgetc(in);
}

#endif

void printConsole(FILE* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        vsnprintf(&text[0], text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
        writeText(out, text);
    }
    va_end(again);
}
