// The page's console takes the program's Windows-1250 bytes as they are and
// shows them as text itself (src/page_glue/console.pre.js): no terminal, no
// conversion here. The input's bytes are the lines the page sends.

#include "platform/console.h"

void writeConsoleText(FILE* out, const std::string& text) {
    fwrite(text.data(), 1, text.size(), out);
}

void startConsoleInput(FILE*) {}

int consoleInputByte(FILE* in) {
    return fgetc(in);
}
