// The program's number read, which every build's dialogue uses, against
// glibc's fscanf on a stream: for each input the same result and the same
// text left for the next read, and the value exactly rounded (exact rational
// arithmetic, exact_rounding.h), bit for bit. Its conversion against the
// exact rounding too, and that against glibc's strtof and strtod where glibc
// rounds right. (The other builds are held against a table written the same
// way: tests/number_table.)

#include "number_read/exact_conversion.h"
#include "number_read/number_read.h"
#include "number_table/exact_rounding.h"
#include "number_table/number_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Read {
    int result;
    std::uint64_t bits; // of the value, when the result is 1
    std::string rest;
};

template <typename Value> std::uint64_t bitsOf(Value value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

// A NaN's payload differs between reads; its sign does not.
template <typename Value> std::uint64_t comparable(std::uint64_t bits) {
    Value value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isnan(value) ? bitsOf(std::copysign(std::numeric_limits<Value>::quiet_NaN(), value))
                             : bits;
}

// glibc's own fscanf on a stream of the input alone, and what it left there.
template <typename Value> Read glibcRead(const std::string& input, const char* format) {
    std::string copy = input;
    FILE* in = fmemopen(copy.empty() ? nullptr : &copy[0], copy.size(), "r");
    if (in == nullptr) {
        in = fopen("/dev/null", "r"); // fmemopen takes no empty buffer
    }
    Value value = -7;
    Read r;
    r.result = fscanf(in, format, &value);
    r.bits = r.result == 1 ? comparable<Value>(bitsOf(value)) : 0;
    std::string rest(input.size(), '\0');
    rest.resize(fread(&rest[0], 1, rest.size(), in));
    r.rest = rest;
    fclose(in);
    return r;
}

// The program's read of the text.
template <typename Value> Read programRead(const std::string& input) {
    Value value = -7;
    std::size_t taken = 0;
    Read r;
    r.result = readNumber(input.data(), input.size(), &value, &taken);
    r.bits = r.result == 1 ? comparable<Value>(bitsOf(value)) : 0;
    r.rest = input.substr(taken);
    return r;
}

std::string shown(const std::string& input) {
    return input.size() <= 100 ? input
                               : input.substr(0, 80) + "…(" + std::to_string(input.size()) + ")";
}

template <typename Value> std::uint64_t exactBits(const std::string& text) {
    Value exact = -7;
    EXPECT_TRUE(exactlyRounded(text, &exact)) << "no number to round";
    return comparable<Value>(bitsOf(exact));
}

// What glibc's fscanf takes and leaves; the value exactly rounded.
template <typename Value>
void expectReadAsGlibcRoundedExactly(const std::string& input, const char* format) {
    const Read glibc = glibcRead<Value>(input, format);
    const Read ours = programRead<Value>(input);
    EXPECT_EQ(ours.result, glibc.result);
    EXPECT_EQ(ours.rest, glibc.rest);
    if (glibc.result == 1) {
        const std::string taken = input.substr(0, input.size() - glibc.rest.size());
        EXPECT_EQ(ours.bits, exactBits<Value>(taken)) << std::hex << "bits";
    }
}

void expectRightRead(const std::string& input) {
    SCOPED_TRACE("input: \"" + shown(input) + "\"");
    expectReadAsGlibcRoundedExactly<float>(input, "%f");
    expectReadAsGlibcRoundedExactly<double>(input, "%lf");
}

template <typename Value> void expectExactConversion(const std::string& text) {
    Value ours = -7;
    Value exact = -7;
    const bool converted = convertNumber(text, &ours);
    EXPECT_EQ(converted, exactlyRounded(text, &exact));
    if (converted) {
        EXPECT_EQ(comparable<Value>(bitsOf(ours)), comparable<Value>(bitsOf(exact)))
            << std::hex << "bits; as numbers: ours " << ours << ", exact " << exact;
    }
}

template <typename Value, typename Convert>
void expectSameAsGlibc(const std::string& text, Convert glibcConvert) {
    char* end = nullptr;
    const Value glibc = glibcConvert(text.c_str(), &end);
    Value exact = -7;
    EXPECT_EQ(exactlyRounded(text, &exact), end != text.c_str());
    if (end != text.c_str()) {
        EXPECT_EQ(comparable<Value>(bitsOf(exact)), comparable<Value>(bitsOf(glibc)))
            << std::hex << "bits; as numbers: exact " << exact << ", glibc " << glibc;
    }
}

// Each test goes on to the end, or stops at the first input that fails:
// one is enough to see what differs.
template <typename Check> void forEachInput(const std::vector<std::string>& inputs, Check check) {
    for (const std::string& input : inputs) {
        check(input);
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

TEST(NumberRead, TakesWhatGlibcTakesAndLeavesWhatItLeaves) {
    forEachInput(fixedNumberInputs(), expectRightRead);
}

TEST(NumberRead, RandomTextReadsAsGlibcReadsIt) {
    forEachInput(randomNumberText(20000), expectRightRead);
}

TEST(NumberRead, HardRoundingIsExact) {
    forEachInput(roundingNumberInputs(300), expectRightRead);
}

// Where glibc 2.36 rounds one unit low, the read does not.
TEST(NumberRead, SubnormalsWithAFewBitsMoreRoundExactly) {
    forEachInput(subnormalTailInputs(300), expectRightRead);
}

TEST(NumberRead, ZeroKeepsItsSign) {
    float f = 1;
    double d = 1;
    for (const char* text : {"-0", "-0x0p0", "-0.0e5", "-1e-400", "-0x1p-1100"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(convertNumber(text, &f));
        ASSERT_TRUE(convertNumber(text, &d));
        EXPECT_TRUE(f == 0 && std::signbit(f));
        EXPECT_TRUE(d == 0 && std::signbit(d));
    }
    // Emscripten's strtof lost this sign.
    ASSERT_TRUE(convertNumber("-0x1p-200", &f));
    EXPECT_TRUE(f == 0 && std::signbit(f));
}

// The conversion alone: every prefix that strtod reads, white space before
// it included, and texts that begin with no number.
TEST(ExactConversion, GivesTheExactlyRoundedValue) {
    for (const auto& inputs : {fixedNumberInputs(), randomNumberText(20000),
                               roundingNumberInputs(300), subnormalTailInputs(300)}) {
        forEachInput(inputs, [](const std::string& text) {
            SCOPED_TRACE("text: \"" + shown(text) + "\"");
            expectExactConversion<float>(text);
            expectExactConversion<double>(text);
        });
    }
}

// The exact rounding that the reads are held against: as glibc rounds, on
// every input but those where glibc 2.36 is one unit off, and on those as
// rounding the exact fraction by hand gives (Python's fractions.Fraction,
// then round half to even at the subnormal's last bit).
TEST(ExactRounding, AgreesWithGlibcWhereGlibcRoundsRight) {
    for (const auto& inputs :
         {fixedNumberInputs(), randomNumberText(20000), roundingNumberInputs(300)}) {
        forEachInput(inputs, [](const std::string& text) {
            SCOPED_TRACE("text: \"" + shown(text) + "\"");
            expectSameAsGlibc<float>(text,
                                     [](const char* s, char** e) { return std::strtof(s, e); });
            expectSameAsGlibc<double>(text,
                                      [](const char* s, char** e) { return std::strtod(s, e); });
        });
    }
}

TEST(ExactRounding, RoundsUpWhereGlibcRoundsDown) {
    const std::vector<std::string> found = subnormalTailInputs(0);
    ASSERT_EQ(found.size(), 3u);
    struct Known {
        std::string text;
        std::uint64_t asFloat, asDouble;
    };
    const Known cases[] = {
        {found[0], 0x00393af7, 0x37fc9d7b50000000}, // 0x1c9d7b5p-152
        {found[1], 0, 0x0006df3f7327779d},          // 0x6df3f7327779cap-1078
        {found[2], 0x007e1343, 0x380f84d0b0000000}, // 1.1578181968309862248...e-38
        {"-" + found[0], 0x80393af7, 0xb7fc9d7b50000000},
    };
    for (const Known& c : cases) {
        SCOPED_TRACE(shown(c.text));
        EXPECT_EQ(exactBits<float>(c.text), c.asFloat) << std::hex;
        EXPECT_EQ(exactBits<double>(c.text), c.asDouble) << std::hex;
    }
}

} // namespace
