#pragma once

#include <cstdio>

// Console text is Windows-1250: ASCII but for the letter S with caron, the
// byte 0x8A. That byte is what pipes and files get; a terminal, a console
// window or the page shows the letter in its own way (platform/console.h).
#define S_CARON "\x8A"

// printf to out, the Windows-1250 result written as described above.
void printConsole(FILE* out, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
