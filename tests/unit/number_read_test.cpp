// The program's own copy of glibc's number read, which the Windows and web
// builds' dialogue uses, and readNumber, glibc's fscanf on the text, which the
// Linux program's uses, against glibc's fscanf on a stream: for each input the
// same result, the same value bit for bit and the same text left for the next
// read. And its conversion against glibc's
// strtof and strtod. (The other builds are held against a table recorded
// from glibc: tests/number_table.)

#include "number_read/exact_conversion.h"
#include "number_read/number_read.h"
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

// One of the program's reads of the text.
template <typename Value>
Read programRead(const std::string& input,
                 int (*read)(const char*, std::size_t, Value*, std::size_t*)) {
    Value value = -7;
    std::size_t taken = 0;
    Read r;
    r.result = read(input.data(), input.size(), &value, &taken);
    r.bits = r.result == 1 ? comparable<Value>(bitsOf(value)) : 0;
    r.rest = input.substr(taken);
    return r;
}

std::string shown(const std::string& input) {
    return input.size() <= 100 ? input
                               : input.substr(0, 80) + "…(" + std::to_string(input.size()) + ")";
}

template <typename Value> void expectReadsAsGlibc(const std::string& input, const char* format) {
    const Read glibc = glibcRead<Value>(input, format);
    for (const Read& ours :
         {programRead<Value>(input, readNumber), programRead<Value>(input, readNumberLikeGlibc)}) {
        EXPECT_EQ(ours.result, glibc.result);
        EXPECT_EQ(ours.bits, glibc.bits) << std::hex << "bits";
        EXPECT_EQ(ours.rest, glibc.rest);
    }
}

// readNumber (glibc's fscanf on the text) and the copy of its rules both.
void expectSameRead(const std::string& input) {
    SCOPED_TRACE("input: \"" + shown(input) + "\"");
    expectReadsAsGlibc<float>(input, "%f");
    expectReadsAsGlibc<double>(input, "%lf");
}

template <typename Value, typename Convert>
void expectSameConversion(const std::string& text, Convert glibcConvert) {
    char* end = nullptr;
    const Value glibc = glibcConvert(text.c_str(), &end);
    Value ours = -7;
    const bool converted = convertNumber(text, &ours);
    EXPECT_EQ(converted, end != text.c_str());
    if (converted) {
        EXPECT_EQ(comparable<Value>(bitsOf(ours)), comparable<Value>(bitsOf(glibc)))
            << std::hex << "bits; as numbers: ours " << ours << ", glibc " << glibc;
    }
}

void expectSameConversions(const std::string& text) {
    SCOPED_TRACE("text: \"" + shown(text) + "\"");
    expectSameConversion<float>(text, [](const char* s, char** e) { return std::strtof(s, e); });
    expectSameConversion<double>(text, [](const char* s, char** e) { return std::strtod(s, e); });
}

TEST(NumberRead, TakesWhatGlibcTakesAndLeavesWhatItLeaves) {
    for (const std::string& input : fixedNumberInputs()) {
        expectSameRead(input);
    }
}

TEST(NumberRead, RandomTextReadsAsGlibcReadsIt) {
    for (const std::string& input : randomNumberText(20000)) {
        expectSameRead(input);
        if (HasFailure()) {
            return; // one input is enough to see what differs
        }
    }
}

TEST(NumberRead, HardRoundingReadsAsGlibcReadsIt) {
    for (const std::string& input : roundingNumberInputs(300)) {
        expectSameRead(input);
        if (HasFailure()) {
            return;
        }
    }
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
TEST(ExactConversion, GivesWhatGlibcsStrtofAndStrtodGive) {
    for (const auto& inputs :
         {fixedNumberInputs(), randomNumberText(20000), roundingNumberInputs(300)}) {
        for (const std::string& text : inputs) {
            expectSameConversions(text);
            if (HasFailure()) {
                return;
            }
        }
    }
}

} // namespace
