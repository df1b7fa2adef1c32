#pragma once

// The value that a number's text stands for, rounded to a float or a double
// by exact rational arithmetic (GMP): the number is made an exact fraction,
// then divided out to the format's precision, to the nearest, ties to even,
// with the subnormals' fixed last bit and overflow to infinity. No C
// library's conversion takes part, so that the table and the number-read test
// hold the program's read against the true value, also where glibc's strtod
// rounds otherwise (glibc 2.36 misrounds some subnormals by one unit).
//
// The text is read as strtod reads it: white space, a sign, then "inf",
// "infinity" or "nan" (any case, a NaN's payload not kept), or a hexadecimal
// or decimal number whose exponent may lack its digits ("1e" is 1, "0x" is
// 0). Whatever follows the number is left. False when the text begins with no
// number.

#include <string>

bool exactlyRounded(const std::string& text, float* value);
bool exactlyRounded(const std::string& text, double* value);
