#pragma once

// The dialogue's read of one number, alike in every build: a formatted read
// of a float (as "%f") or a double (as "%lf") by the rules of glibc's scanf,
// which the Linux program has always used: the characters it takes, the one it
// gives back and when it fails. The C libraries of the other builds differ:
// emscripten's musl takes "nan(...)" whole and fails on "1e", "0x." and
// "0x1p"; mingw's takes an exponent after any character (".e1", "0xp3") and
// reads a double through a long double. Those answers would then leave other
// text for the next read, and other values, than on Linux.
//
// The read is done on text that the dialogue has already taken from its
// input, one line at a time: a read by scanf's rules may take the line end
// while it looks for the rest of a word ("n" of "nan"), and on a stream it
// would then wait for the next line. On the text it ends where the text ends,
// and what it took is known exactly.

#include <cstddef>
#include <cstdio>

// Skips white space, then reads one number at the start of the length bytes
// of text. Returns 1 and stores it, 0 when the text there is not a number,
// EOF when the text holds nothing but white space. taken is how many bytes the
// read took, as a stream read would have taken them: the white space, the
// number, and a character that stopped a word or a prefix, which scanf does
// not give back. With glibc this is glibc's own fscanf on that text;
// elsewhere it is readNumberLikeGlibc.
int readNumber(const char* text, std::size_t length, float* value, std::size_t* taken);
int readNumber(const char* text, std::size_t length, double* value, std::size_t* taken);

// The same read done by this program's code, by glibc's rules, for the C
// libraries that differ; built everywhere, so that its test can hold it
// against glibc's fscanf.
int readNumberLikeGlibc(const char* text, std::size_t length, float* value, std::size_t* taken);
int readNumberLikeGlibc(const char* text, std::size_t length, double* value, std::size_t* taken);
