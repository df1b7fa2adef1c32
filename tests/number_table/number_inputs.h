#pragma once

// The inputs on which the number read is held against glibc's rules and the
// exactly rounded value (exact_rounding.h): by the number-read test, and in
// the table that every build is checked against (write_table.cpp). Linux
// only: some are made with glibc's printf, whose decimal and hexadecimal
// expansions are exact.

#include <cstddef>
#include <string>
#include <vector>

// Fixed cases: plain numbers and what ends them, exponents without digits,
// hexadecimal, the words, no number at all, signs of zero, long digit strings
// and the inputs that other C libraries read otherwise.
std::vector<std::string> fixedNumberInputs();

// Seeded random text from the characters that matter to a number read
// (always the same count strings for the same count; a longer list begins
// with a shorter one).
std::vector<std::string> randomNumberText(std::size_t count);

// Numbers where rounding is hard: halfway between two floats or two doubles,
// exactly and a tiny bit above or below (a read through a double, or a double
// through a long double, rounds twice and lands on the other neighbour),
// around the subnormals, the smallest normal and overflow, in decimal and in
// hexadecimal; and seeded random decimal and hexadecimal numbers with many
// digits and far exponents. perKind sets how many random values of each
// kind.
std::vector<std::string> roundingNumberInputs(std::size_t perKind);

// Subnormal results of numbers with only a few bits past the subnormal's last
// one (a float's 2^-149, a double's 2^-1074), 25 or 26 bits in all for a
// float, 54 or 55 for a double: glibc 2.36's strtod and scanf round some of them one unit low. The
// three inputs that showed it first, then count seeded random values of each
// format, each in hexadecimal and as its exact decimal, with both signs.
std::vector<std::string> subnormalTailInputs(std::size_t count);
