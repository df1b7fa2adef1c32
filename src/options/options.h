#pragma once

// The command line, looked at before GLUT is: the program's own options answer
// at once, without a display; GLUT's options pass on; anything else is refused
// with one line, so that a typo does not start the program.

#include <cstdio>
#include <string>

// A window side that -geometry may ask for: 1 to this many pixels. More is
// beyond any screen and beyond what an X server or a GL driver takes.
constexpr int maxWindowSide = 16384;
// A window offset that -geometry may ask for, from either edge of the screen.
constexpr int maxWindowOffset = 16384;

// --help, -h or --version anywhere on the command line: prints the answer to
// out and returns the exit status, 0, or 1 (with a line on err) when out
// could not take it all. -1 when none of them is given.
int answerOwnOption(int argc, char** argv, FILE* out, FILE* err);

// Checks that every argument is one of GLUT's options, with its value where
// it takes one. Returns 0 when GLUT may have them all, else 2 after one line
// on err naming the first wrong argument. A -geometry value is replaced in
// argv by its complete form (see completeGeometry), with width and height,
// the size asked of GLUT before, where it gives none.
int checkGlutOptions(int argc, char** argv, int width, int height, FILE* err);

// Reads a geometry in X's syntax, [=][WxH][{+-}X{+-}Y] with W and H from 1 to
// maxWindowSide and X and Y from 0 to maxWindowOffset, of which at least the
// size or the offsets are given. Writes it with both into complete, the size
// taken from width and height when it has none, and returns true; false when
// text is not such a geometry.
bool completeGeometry(const char* text, int width, int height, std::string& complete);
