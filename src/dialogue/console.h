#pragma once

#include <cstdio>

// Console text is Windows-1250: ASCII but for the letter S with caron, the
// byte 0x8A. That byte is what pipes and files get. A terminal gets the
// letter in its own encoding instead, or a plain S where it has none.
#define S_CARON "\x8A"

// printf to out, the Windows-1250 result written as described above.
void printConsole(FILE* out, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The dialogue's input, a byte at a time, as it was sent: CR and LF reach the
// dialogue as they are, and it takes CR, LF and CR LF each for one line end.
// startInput is called once before the first inputByte; inputByte gives EOF
// at the end of the input. On Windows the input ends at Ctrl-Z (0x1A), as
// that platform's C runtime ends a pipe's or a file's text there; elsewhere
// 0x1A is a byte like any other.
void startInput(FILE* in);
int inputByte(FILE* in);
