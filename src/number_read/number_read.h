#pragma once

// The dialogue's read of one number, the same in every build: a formatted
// read of a float (as "%f") or a double (as "%lf") by the rules of glibc's
// scanf, which the Linux program has always used: the characters it takes,
// the one it gives back and when it fails. The value is correctly rounded,
// ties to even (exact_conversion.h). The program does this itself, in every
// build, rather than through a C library: emscripten's musl takes "nan(...)"
// whole and fails on "1e", "0x." and "0x1p"; mingw's takes an exponent after
// any character (".e1", "0xp3") and reads a double through a long double; and
// glibc 2.36, the Linux one, rounds some subnormals one unit too low
// (0x1c9d7b5p-152 as a float). Those answers would leave other text for the
// next read, or other values, than in the other builds.
//
// The read is done on text that the dialogue has already taken from its
// input, one line at a time: a read by scanf's rules may take the line end
// while it looks for the rest of a word ("n" of "nan"), and on a stream it
// would then wait for the next line. On the text it ends where the text ends,
// and what it took is known exactly. Characters are classed as in the C
// locale, whatever the program's locale.

#include <cstddef>
#include <cstdio>

// Skips white space, then reads one number at the start of the length bytes
// of text. Returns 1 and stores it, 0 when the text there is not a number,
// EOF when the text holds nothing but white space. taken is how many bytes the
// read took, as a stream read would have taken them: the white space, the
// number, and a character that stopped a word or a prefix, which scanf does
// not give back.
int readNumber(const char* text, std::size_t length, float* value, std::size_t* taken);
int readNumber(const char* text, std::size_t length, double* value, std::size_t* taken);
