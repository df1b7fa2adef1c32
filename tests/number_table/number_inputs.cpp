#include "number_table/number_inputs.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// x's exact decimal expansion, d.ddd…e±XX without trailing zeros: glibc's
// printf prints every digit exactly (a double midpoint has at most 770).
std::string exactDecimal(long double x) {
    static char buffer[1400];
    std::snprintf(buffer, sizeof buffer, "%.1250Le", x);
    const std::string text = buffer;
    const std::size_t e = text.find('e');
    std::size_t last = e;
    while (text[last - 1] == '0') {
        --last;
    }
    return text.substr(0, last) + text.substr(e);
}

// The expansion with digits appended to its mantissa: a little more.
std::string withMore(const std::string& number, char exponentLetter, const std::string& digits) {
    const std::size_t e = number.find(exponentLetter);
    const bool point = number.find('.') < e;
    return number.substr(0, e) + (point ? "" : ".") + digits + number.substr(e);
}

// An exact decimal expansion made a little less: its last digit one lower,
// followed by nines.
std::string justBelow(const std::string& decimal) {
    std::string mantissa = decimal.substr(0, decimal.find('e'));
    std::size_t last = mantissa.size() - 1;
    if (mantissa[last] == '.') {
        --last;
    }
    --mantissa[last];
    if (mantissa.find('.') == std::string::npos) {
        mantissa += '.';
    }
    return mantissa + "99999999999999999999" + decimal.substr(decimal.find('e'));
}

std::string printed(const char* format, long double x) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, x);
    return buffer;
}

// The midpoint between x and the next value up (for the largest, the value
// where rounding would overflow), exactly, as a long double.
long double midpointAbove(float x) {
    const long double next = x == FLT_MAX ? std::ldexp(1.0L, 128) : std::nextafterf(x, INFINITY);
    return (static_cast<long double>(x) + next) / 2;
}

long double midpointAbove(double x) {
    const long double next = x == DBL_MAX ? std::ldexp(1.0L, 1024) : std::nextafter(x, INFINITY);
    return (static_cast<long double>(x) + next) / 2;
}

// Inputs around a midpoint m: exact (a tie, to even), a tiny bit above and
// below it, in decimal and hexadecimal, and negative.
void addAroundMidpoint(long double m, std::vector<std::string>& inputs) {
    const std::string decimal = exactDecimal(m);
    const std::string above = withMore(decimal, 'e', "000000000000000000000000000001");
    const std::string hex = printed("%La", m);
    inputs.insert(inputs.end(), {decimal, above, justBelow(decimal), "-" + above, hex,
                                 withMore(hex, 'p', "0000000000000000000001"), "-" + hex});
}

template <typename Value> void addAroundValue(Value x, std::vector<std::string>& inputs) {
    addAroundMidpoint(midpointAbove(x), inputs);
    inputs.push_back(printed("%.9Lg", x));
    inputs.push_back(printed("%.17Lg", x));
    inputs.push_back(printed("%.21Le", x));
}

// Seeded random positive finite values of the format, weighted towards the
// subnormals and the largest exponents, where rounding has its edges.
template <typename Value, typename Bits, int precision> Value randomValue(std::mt19937_64& random) {
    const int exponentBits = static_cast<int>(sizeof(Bits) * 8) - precision;
    const Bits maxField = (Bits{1} << exponentBits) - 2;
    Bits bits = static_cast<Bits>(random()) & ((Bits{1} << (sizeof(Bits) * 8 - 1)) - 1);
    Bits field = bits >> (precision - 1);
    switch (random() % 4) {
    case 0:
        field = random() % 2; // subnormal or the smallest normal exponent
        break;
    case 1:
        field = maxField - random() % 2;
        break;
    default:
        field = field > maxField ? maxField : field;
        break;
    }
    bits = (field << (precision - 1)) | (bits & ((Bits{1} << (precision - 1)) - 1));
    Value value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string randomDigits(std::mt19937_64& random, std::size_t count, bool hex) {
    static const char digits[] = "0123456789abcdefABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[random() % (hex ? 22 : 10)];
    }
    return text;
}

// A random number with many digits, a point somewhere and a far exponent.
std::string randomLongNumber(std::mt19937_64& random, bool hex, int minExponent, int maxExponent) {
    const std::size_t length = random() % 8 == 0 ? 100 + random() % 900 : random() % 30;
    std::string text = random() % 4 == 0 ? "-" : "";
    text += hex ? "0x" : "";
    const std::size_t point = random() % (length + 1);
    text += randomDigits(random, point, hex) + "." + randomDigits(random, length - point, hex);
    const int span = maxExponent - minExponent + 1;
    text += hex ? "p" : "e";
    text += std::to_string(minExponent + static_cast<int>(random() % span));
    return text;
}

} // namespace

std::vector<std::string> fixedNumberInputs() {
    std::vector<std::string> inputs = {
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
        "NaN(0x1)", "nan(", "nan()", "nan(a b)", "nope", "no", "nab", "+nan", "-INFINITY",
        // no number at all
        ",25", "+", "-", ".", "..5", "-.x", "+e", "e5", "abc", "", "   ", "\n\n", "Š", "\xC5\xA0",
        "- 5", "+-5", ".e1", ".e1 50", "+.", "-.e5", "nan(1)", "--1", "-+1", "\v\f\r",
        // signs of zero, and values that underflow to one
        "0", "-0", "+0", "-0.0", "-0e10", "-.0", "-0x0", "-0x0p0", "-0x.0p5", "-0x1p-200",
        "-0x1p-2000", "-1e-400", "-1e-50", "-0x1p-150", "-0x1.0000001p-150", "0x1p-1075",
        "-0x1p-1075", "-0x1.00001p-1075", "-2.4703282292062327e-324", "-7e-46",
        // a float read through a double would round these twice, to the other neighbour
        "16777217.00000000000001", "1.000000059604644775390625000000000001",
        "1.000000059604644775390625", "1.0000000596046447753906249999999999", "0x1.000001p0",
        "0x1.0000010000000000001p0", "33554434.9999999999999999999",
        "9007199254740993.0000000000000000001", "9007199254740993",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.000000000000000111022302462515654042363166809082031250000000000001",
        // the edges of the subnormals and of overflow
        "1e-45", "1.4e-45", "7.006e-46", "7.0064923216240854e-46", "2.1019476964872256e-45",
        "1.1754942e-38", "1.17549435e-38", "1.1754943508222875e-38", "3.4028235e38",
        "3.4028235677973366e38", "3.40282356779733661637539395458142568448e38", "3.4028236e38",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "4.9406564584124654e-324",
        "2.2250738585072011e-308", "2.2250738585072014e-308", "1.7976931348623157e308",
        "1.7976931348623158e308", "1.7976931348623159e308", "0x1p-149", "0x1.8p-149", "0x1p-150",
        "0x1.00000000000001p-150", "0x1.fffffep127", "0x1.ffffffp127", "0x1.fffffefffffffffp127",
        "0x1.fffffcp-127", "0x0.fffffep-126", "0x0.ffffffp-126", "0x1p-1074", "0x1.8p-1074",
        "0x0.8p-1074", "0x0.80000000000000000001p-1074",
        "0x1.000000000000000000000000000000001p-1074", "0x1.fffffffffffffp1023",
        "0x1.fffffffffffff7ffffffffp1023", "0x1.fffffffffffff8p1023",
        "0x1.fffffffffffffffffffffffffffffp1023", "0x0.fffffffffffff8p-1022",
        // hexadecimal with many digits
        "0x.00000000000000000000000000000000001p0", "0x000000000000000000000000001p0",
        "0x123456789abcdef0123456789abcdef0123456789p-100", "0xFFFFFFFFFFFFFFFFFFFFFFFFFFp0",
        "0x1.00000100000000000000000000000000000p0",
        "0x1.0000000000000800000000000000000000000000000000001p0",
        // far exponents
        "1e999999999999999999999", "1e-999999999999999999999", "0e999999999999999",
        "-0e-999999999999999", "0x1p99999999999999999", "0x1p-99999999999999999",
        "0x0p99999999999999", "1e2147483648", "1e-2147483649", "0.0000001e-2147483647",
        // exponents past 64 bits: an exponent read into 64 bits would wrap
        // (2^64 + 1 to 1, 2^64 to 0)
        "0x1p18446744073709551617", "0x1p-18446744073709551617", "0x1p+18446744073709551616",
        "-0x1p-18446744073709551616", "0x.8p18446744073709551617", "1e18446744073709551617",
        "1e-18446744073709551617", "-0e18446744073709551617"};
    // mingw's exponent stops at 19999: this was 10 there.
    inputs.push_back("1" + std::string(20000, '0') + "e-20000");
    inputs.push_back("0." + std::string(20000, '0') + "1e20001");
    inputs.push_back(std::string(20000, '0') + "1.5e-0");
    inputs.push_back(std::string(800, '9'));
    inputs.push_back(std::string(400, '9') + "e-400");
    inputs.push_back("0x" + std::string(300, 'f') + "p-1200");
    inputs.push_back("0x1" + std::string(100, '0') + "p-400");
    inputs.push_back("-0x0." + std::string(5000, '0') + "1p20000");
    // mingw gave FLT_MIN here, for the subnormal 2 * 2^-149.
    inputs.push_back(exactDecimal(std::ldexp(1.5L, -149)));
    inputs.push_back(exactDecimal(std::ldexp(0.5L, -149)));
    inputs.push_back(exactDecimal(std::ldexp(0.5L, -1074)));
    inputs.push_back(exactDecimal(std::ldexp(1.5L, -1074)));
    inputs.push_back(exactDecimal(DBL_MIN));
    return inputs;
}

std::vector<std::string> randomNumberText(std::size_t count) {
    std::mt19937 random(1812);
    const std::string alphabet = "0123456789.eEpPxX+-naNifItyY()_ ,\t\n";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1), length(0, 12);
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < count; ++i) {
        std::string input;
        for (std::size_t n = length(random); n > 0; --n) {
            input += alphabet[letter(random)];
        }
        inputs.push_back(input);
    }
    return inputs;
}

std::vector<std::string> roundingNumberInputs(std::size_t perKind) {
    std::vector<std::string> inputs;
    // The edges themselves, then random values of each format.
    for (const float x : {0.0F, FLT_TRUE_MIN, 2 * FLT_TRUE_MIN, 3 * FLT_TRUE_MIN,
                          FLT_MIN - FLT_TRUE_MIN, FLT_MIN, 1.0F, 16777216.0F, FLT_MAX}) {
        addAroundValue(x, inputs);
        addAroundValue(std::nextafterf(x, 0), inputs);
    }
    for (const double x : {0.0, DBL_TRUE_MIN, 2 * DBL_TRUE_MIN, 3 * DBL_TRUE_MIN,
                           DBL_MIN - DBL_TRUE_MIN, DBL_MIN, 1.0, 9007199254740992.0, DBL_MAX,
                           static_cast<double>(FLT_MAX), static_cast<double>(FLT_TRUE_MIN)}) {
        addAroundValue(x, inputs);
        addAroundValue(std::nextafter(x, 0.0), inputs);
    }
    std::mt19937_64 random(26);
    for (std::size_t i = 0; i < perKind; ++i) {
        addAroundValue(randomValue<float, std::uint32_t, 24>(random), inputs);
        addAroundValue(randomValue<double, std::uint64_t, 53>(random), inputs);
        inputs.push_back(randomLongNumber(random, false, -60, 50));
        inputs.push_back(randomLongNumber(random, false, -360, 330));
        inputs.push_back(randomLongNumber(random, true, -170, 140));
        inputs.push_back(randomLongNumber(random, true, -1200, 1100));
    }
    return inputs;
}

std::vector<std::string> subnormalTailInputs(std::size_t count) {
    std::vector<std::string> inputs = {"0x1c9d7b5p-152", "0x6df3f7327779cap-1078",
                                       exactDecimal(std::ldexp(4.0L * 0x7e1342 + 3, -151))};
    std::mt19937_64 random(2036);
    struct Format {
        int precision, lastBit; // bits of a normal number; the subnormals' last bit, 2^-lastBit
    };
    for (const Format format : {Format{24, 149}, Format{53, 1074}}) {
        for (std::size_t i = 0; i < count; ++i) {
            // bits in all, of which past bits lie beyond the subnormal's last
            // bit; the subnormal keeps precision - 1 bits at most.
            const int bits = format.precision + 1 + static_cast<int>(random() % 2);
            const int past = bits - format.precision + 1 + static_cast<int>(random() % 4);
            const std::uint64_t mantissa = (random() & ((std::uint64_t{1} << (bits - 1)) - 1)) |
                                           std::uint64_t{1} << (bits - 1);
            const int exponent = -(format.lastBit + past);
            char hex[40];
            std::snprintf(hex, sizeof hex, "0x%llxp%d", static_cast<unsigned long long>(mantissa),
                          exponent);
            const std::string decimal =
                exactDecimal(std::ldexp(static_cast<long double>(mantissa), exponent));
            inputs.insert(inputs.end(), {hex, "-" + std::string(hex), decimal, "-" + decimal});
        }
    }
    return inputs;
}
