#pragma once

// The value of the number at the start of a text, as strtof and strtod read
// it, but the same in every build: correctly rounded to the nearest, ties to
// even, the sign of a zero kept; "inf", "infinity" and "nan" (any case); the
// longest prefix that is a number ("1e" and "0x1p" are 1, "0x" is 0). Leading
// white space is skipped, as strtod skips it. Each C library rounds some
// inputs otherwise (mingw's exponent stops at 19999, emscripten's loses the
// sign of a hexadecimal zero, glibc 2.36 rounds some subnormals down), so the
// conversion is done here: decimal by fast_float, hexadecimal by exact
// rounding of its bits. A float is rounded once, never through a double.
//
// Returns false, storing nothing, when the text begins with no number.

#include <string>

bool convertNumber(const std::string& text, float* value);
bool convertNumber(const std::string& text, double* value);
