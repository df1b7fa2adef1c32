#pragma once

// The console's bytes, where the platforms differ: how the dialogue's
// Windows-1250 text reaches a terminal, a console window or the page, and
// how the input's bytes come. Each platform's folder beside this header
// defines these in its console.cpp.

#include <cstdio>
#include <string>

// Writes text, Windows-1250, to out: pipes and files get its bytes as they
// are; a terminal or a console window gets the letter S with caron (0x8A) in
// its own way.
void writeConsoleText(FILE* out, const std::string& text);

// The dialogue's input, a byte at a time, as it was sent: CR and LF reach the
// dialogue as they are, and it takes CR, LF and CR LF each for one line end.
// startConsoleInput is called once before the first consoleInputByte, which
// gives EOF at the end of the input.
void startConsoleInput(FILE* in);
int consoleInputByte(FILE* in);
