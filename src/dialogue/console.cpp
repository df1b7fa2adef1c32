#include "dialogue/console.h"
#include "platform/console.h"

#include <cstdarg>
#include <string>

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
        writeConsoleText(out, text);
    }
    va_end(again);
}
