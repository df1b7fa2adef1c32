#pragma once

// A formatted read of one floating-point number ("%f" into a float, "%lf" into
// a double) by the rules of glibc's scanf, which the Linux program has: the
// characters it takes, the one it gives back and when it fails. emscripten's
// musl differs: it takes "nan(...)" whole, fails on "1e", "0x." and "0x1p",
// and gives back more of a word that only begins like "nan". The web build
// routes the dialogue's fscanf here (console_read.cpp), so that the same
// input leaves the same text for the next read as on the desktop.

#include <cstdio>

// Skips white space, then reads one number from in. Returns 1 and stores it,
// 0 when the text there is not a number, EOF when the input ends first.
int readFloatLikeGlibc(FILE* in, float* value);
int readDoubleLikeGlibc(FILE* in, double* value);
