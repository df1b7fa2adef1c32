#pragma once

#include "record/shaft_dimensions.h"

#include <cstddef>
#include <cstdio>
#include <string>

// Accepted answers. Anything outside these bounds, or not finite, is refused and
// the field keeps its default (record/shaft_dimensions.h): the bounds keep the mesh within a few
// million vertices and every coordinate finite in single precision.
constexpr double maxLength = 1e9;    // thread size, rest length and pitch, either sign
constexpr double maxTurnCount = 1e4; // turn count, either sign

// The longest answer that is read, in bytes of its own text from where it
// begins (what stands before it on its line does not count): a mebibyte, far
// more than any answer, and a bound on the memory an endless line can take.
// An answer of exactly this length is read; a longer one is not, and gets
// the note of an answer that cannot be read.
constexpr std::size_t longestAnswerText = 1 << 20;

// Greets the user, asks for the four values, fills every field of dims and prints
// the report and the key help; returns the text each value was read from. A
// refused answer, or one that cannot be read, gets a short note on err.
// firstAnswerAwaited, where given, is called once, with in, when the first
// prompt is on out and nothing has been read from in: the time a person takes
// to answer is the program's to use.
TypedAnswers askShaftParameters(ShaftDimensions& dims, FILE* in = stdin, FILE* out = stdout,
                                FILE* err = stderr, void (*firstAnswerAwaited)(FILE* in) = nullptr);

// The report of the values in force, and the list of keys: the last two things
// askShaftParameters prints.
void printReport(const ShaftDimensions& dims, FILE* out);
void printKeyHelp(FILE* out);

// What --help prints: the program, its values and defaults, keys and options.
void printHelp(FILE* out);

// Bytes as a note on the console shows them: control bytes and every byte from
// 0x7F up as \xHH, so that neither an escape sequence nor a byte of another
// character set reaches the terminal; the rest as it is.
std::string shownBytes(const std::string& bytes);
