// A terminal's character set comes from the locale, and the letter is
// converted into it (iconv); pipes and files get the Windows-1250 byte. The
// input's bytes come as the C library reads them.

#include "platform/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

namespace {

// Only LC_CTYPE is taken from the environment, so numbers are still read with
// a decimal point, and only once a terminal is seen, so pipes run in the "C"
// locale as always.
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

} // namespace

void writeConsoleText(FILE* out, const std::string& text) {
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

void startConsoleInput(FILE*) {}

int consoleInputByte(FILE* in) {
    return fgetc(in);
}
