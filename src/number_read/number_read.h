#pragma once

// The dialogue's read of one number, alike in every build: a formatted read
// of a float (as "%f") or a double (as "%lf") by the rules of glibc's scanf,
// which the Linux program has always used: the characters it takes, the one it
// gives back and when it fails. The C libraries of the other builds differ:
// emscripten's musl takes "nan(...)" whole and fails on "1e", "0x." and
// "0x1p"; mingw's takes an exponent after any character (".e1", "0xp3") and
// reads a double through a long double. Those answers would then leave other
// text for the next read, and other values, than on Linux.

#include <cstdio>

// Skips white space, then reads one number from in. Returns 1 and stores it,
// 0 when the text there is not a number, EOF when the input ends first. With
// glibc this is glibc's own fscanf; elsewhere it is readNumberLikeGlibc.
int readNumber(FILE* in, float* value);
int readNumber(FILE* in, double* value);

// The same read done by this program's code, by glibc's rules, for the C
// libraries that differ; built everywhere, so that its test can hold it
// against glibc's fscanf.
int readNumberLikeGlibc(FILE* in, float* value);
int readNumberLikeGlibc(FILE* in, double* value);
