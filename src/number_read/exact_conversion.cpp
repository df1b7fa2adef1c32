#include "number_read/exact_conversion.h"

#include <fast_float/fast_float.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigit(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Whether [p, end) begins with word, ASCII case aside (the C locale's rule).
bool beginsWith(const char* p, const char* end, const char* word) {
    for (; *word != '\0'; ++p, ++word) {
        if (p == end || (*p | 0x20) != *word) {
            return false;
        }
    }
    return true;
}

// The bits of mantissa · 2^exponent, plus a little more when inexact (a
// nonzero digit was dropped below mantissa's last bit), rounded to the
// nearest value of precision bits, ties to even: subnormal below
// 2^(1 - maxExponent), infinite from 2^(maxExponent + 1). mantissa is below
// 2^60, so that the shifts below never overflow.
template <typename Bits, int precision, int maxExponent>
Bits roundedBits(std::uint64_t mantissa, std::int64_t exponent, bool inexact) {
    const Bits infinity = Bits(2 * maxExponent + 1) << (precision - 1);
    if (mantissa == 0) {
        return 0;
    }
    int length = 0;
    while (length < 64 && (mantissa >> length) != 0) {
        ++length;
    }
    const std::int64_t top = exponent + length - 1; // the exponent of the leading bit
    const std::int64_t minExponent = 1 - maxExponent;
    if (top > maxExponent) {
        return infinity;
    }
    // The exponent of the result's last bit: precision bits below the leading
    // one, or fewer for a subnormal.
    const std::int64_t last = (top < minExponent ? minExponent : top) - (precision - 1);
    const std::int64_t shift = last - exponent;
    Bits significand;
    if (shift <= 0) {
        significand = Bits(mantissa << -shift); // exact: at most precision bits
    } else if (shift >= 62) {
        significand = 0; // below half of the smallest subnormal
    } else {
        const std::uint64_t kept = mantissa >> shift;
        const std::uint64_t rest = mantissa & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const bool up = rest > half || (rest == half && (inexact || (kept & 1) != 0));
        significand = Bits(kept + (up ? 1 : 0));
    }
    // A normal number's significand brings its leading bit, which adds one to
    // the exponent field; a carry of the rounding adds one more, up to
    // infinity. A subnormal that rounds up to 2^(1 - maxExponent) becomes the
    // smallest normal the same way.
    const Bits exponentField = top < minExponent ? 0 : Bits(top + maxExponent - 1);
    return (exponentField << (precision - 1)) + significand;
}

// A hexadecimal number from p, after its "0x": hex digits, maybe a point and
// more, maybe 'p' and a decimal exponent. Keeps the leading 14 or 15 hex
// digits and whether any digit after them is nonzero, which is all that
// rounding to 53 bits or fewer needs.
template <typename Bits, int precision, int maxExponent>
Bits hexadecimalBits(const char* p, const char* end) {
    std::uint64_t mantissa = 0;
    std::int64_t exponent = 0;
    bool inexact = false, point = false;
    for (; p != end; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        const int digit = hexDigit(*p);
        if (digit < 0) {
            break;
        }
        if (mantissa < (std::uint64_t{1} << 56)) {
            mantissa = mantissa * 16 + static_cast<std::uint64_t>(digit);
            exponent -= point ? 4 : 0;
        } else {
            inexact = inexact || digit != 0;
            exponent += point ? 0 : 4;
        }
    }
    if (p != end && (*p == 'p' || *p == 'P')) {
        const char* q = p + 1;
        bool negative = false;
        if (q != end && (*q == '-' || *q == '+')) {
            negative = *q == '-';
            ++q;
        }
        if (q != end && isDigit(*q)) {
            // Beyond 10^12 every value is zero or infinite anyway.
            std::int64_t power = 0;
            for (; q != end && isDigit(*q); ++q) {
                if (power < 1000000000000) {
                    power = power * 10 + (*q - '0');
                }
            }
            exponent += negative ? -power : power;
        }
    }
    return roundedBits<Bits, precision, maxExponent>(mantissa, exponent, inexact);
}

template <typename Value, typename Bits, int precision, int maxExponent>
bool convert(const std::string& text, Value* value) {
    static_assert(sizeof(Value) == sizeof(Bits) && std::numeric_limits<Value>::is_iec559 &&
                      std::numeric_limits<Value>::digits == precision &&
                      std::numeric_limits<Value>::max_exponent == maxExponent + 1,
                  "an IEEE binary format of this precision and range");
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    Value magnitude;
    if (beginsWith(p, end, "inf")) {
        magnitude = std::numeric_limits<Value>::infinity();
    } else if (beginsWith(p, end, "nan")) {
        magnitude = std::numeric_limits<Value>::quiet_NaN();
    } else if (beginsWith(p, end, "0x") && end - p > 2 &&
               (hexDigit(p[2]) >= 0 || (p[2] == '.' && end - p > 3 && hexDigit(p[3]) >= 0))) {
        const Bits bits = hexadecimalBits<Bits, precision, maxExponent>(p + 2, end);
        std::memcpy(&magnitude, &bits, sizeof magnitude);
    } else if (p != end && (isDigit(*p) || (*p == '.' && end - p > 1 && isDigit(p[1])))) {
        // fast_float's own sign would take a second one ("--1"); the sign was
        // read above. Its rounding is exact for any number of digits.
        if (fast_float::from_chars(p, end, magnitude).ptr == p) {
            return false;
        }
    } else {
        return false;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

bool convertNumber(const std::string& text, float* value) {
    return convert<float, std::uint32_t, 24, 127>(text, value);
}

bool convertNumber(const std::string& text, double* value) {
    return convert<double, std::uint64_t, 53, 1023>(text, value);
}
