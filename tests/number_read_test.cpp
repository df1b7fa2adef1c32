// The program's own copy of glibc's number read, which the Windows and web
// builds' dialogue uses, against glibc's fscanf (readNumber on Linux), which
// the Linux program's uses: for each input the same result, the same value
// and the same text left for the next read.

#include "number_read/number_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

struct Read {
    int result;
    double value;
    std::string rest;
};

template <typename Value, typename ReadOne>
Read readFrom(const std::string& input, ReadOne readOne) {
    Value value = -7;
    std::size_t taken = 0;
    Read r;
    r.result = readOne(input.data(), input.size(), &value, &taken);
    r.value = r.result == 1 ? static_cast<double>(value) : -7.0;
    r.rest = input.substr(taken);
    return r;
}

void expectSameRead(const std::string& input) {
    SCOPED_TRACE("input: \"" + input + "\"");
    const Read glibcFloat =
        readFrom<float>(input, [](const char* s, std::size_t n, float* v, std::size_t* t) {
            return readNumber(s, n, v, t);
        });
    const Read ourFloat =
        readFrom<float>(input, [](const char* s, std::size_t n, float* v, std::size_t* t) {
            return readNumberLikeGlibc(s, n, v, t);
        });
    const Read glibcDouble =
        readFrom<double>(input, [](const char* s, std::size_t n, double* v, std::size_t* t) {
            return readNumber(s, n, v, t);
        });
    const Read ourDouble =
        readFrom<double>(input, [](const char* s, std::size_t n, double* v, std::size_t* t) {
            return readNumberLikeGlibc(s, n, v, t);
        });
    for (const auto& [ours, glibc] :
         {std::pair{ourFloat, glibcFloat}, std::pair{ourDouble, glibcDouble}}) {
        EXPECT_EQ(ours.result, glibc.result);
        if (std::isnan(glibc.value)) {
            EXPECT_TRUE(std::isnan(ours.value)) << ours.value;
        } else {
            EXPECT_EQ(ours.value, glibc.value); // the same rounding: exact
        }
        EXPECT_EQ(ours.rest, glibc.rest);
    }
}

TEST(NumberRead, TakesWhatGlibcTakesAndLeavesWhatItLeaves) {
    const char* const cases[] = {
        // plain numbers and what ends them
        "20", "  \n\t 12.5\n", "-3", "+.5e-2x", "1.e5", "3.5.2", "5,5", "1e5e", "007", "1e39",
        "1e-400", "16777217", "20.3 12.5 4 3.5\n", "0.1\t0\t48",
        // an exponent without its digits
        "1e", "1e+", "1E-x", "2ee",
        // hexadecimal
        "0x1p3", "0X1P-2", "0x", "0x.", "0xg", "0x1p", "0x1.8p1z", "0xe5", "0x.8", "0xp3", "0x.p1",
        "0x.p1 50", "0xe", "0x1e",
        // words
        "inf", "-inf", "INF", "infinity", "Infinity5", "infinit", "infx", "in", "nan", "-nan",
        "NaN(0x1)", "nan(", "nan()", "nan(a b)", "nope", "no", "nab",
        // no number at all
        ",25", "+", "-", ".", "..5", "-.x", "+e", "e5", "abc", "", "   ", "\n\n", "Š", "\xC5\xA0",
        "- 5", "+-5", ".e1", ".e1 50", "+.", "-.e5", "nan(1)"};
    for (const char* input : cases) {
        expectSameRead(input);
    }
}

// Seeded random text from the characters that matter to a number read.
TEST(NumberRead, RandomTextReadsAsGlibcReadsIt) {
    std::mt19937 random(1812);
    const std::string alphabet = "0123456789.eEpPxX+-naNifItyY()_ ,\t\n";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1), length(0, 12);
    for (int i = 0; i < 20000; ++i) {
        std::string input;
        for (std::size_t n = length(random); n > 0; --n) {
            input += alphabet[letter(random)];
        }
        expectSameRead(input);
        if (HasFailure()) {
            return; // one input is enough to see what differs
        }
    }
}

} // namespace
