#include "number_table/exact_rounding.h"

#include <gmpxx.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = c | 0x20;
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool startsWithWord(const std::string& text, std::size_t at, const char* word) {
    for (; *word != '\0'; ++at, ++word) {
        if (at >= text.size() || (text[at] | 0x20) != *word) {
            return false;
        }
    }
    return true;
}

// An exponent's digits from at, saturated far beyond any format's range;
// zero when there are none (the letter then belongs to no exponent).
long exponentAt(const std::string& text, std::size_t at) {
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at++] == '-';
    }
    long power = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        power = power < 100000000 ? power * 10 + (text[at] - '0') : power;
    }
    return negative ? -power : power;
}

// The number as digits · base^exponent (base 10 or 2), or false.
struct Exact {
    mpz_class digits;
    long exponent;
    int base;
};

bool exactNumber(const std::string& text, std::size_t at, Exact& number) {
    const bool hex = at + 1 < text.size() && text[at] == '0' && (text[at + 1] | 0x20) == 'x' &&
                     at + 2 < text.size() &&
                     (hexValue(text[at + 2]) >= 0 ||
                      (text[at + 2] == '.' && at + 3 < text.size() && hexValue(text[at + 3]) >= 0));
    const int radix = hex ? 16 : 10;
    if (hex) {
        at += 2;
    }
    std::string digits;
    long fractionDigits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const int digit = hexValue(text[at]);
        if (text[at] == '.' && !point) {
            point = true;
        } else if (digit >= 0 && digit < radix) {
            digits += text[at];
            fractionDigits += point ? 1 : 0;
        } else {
            break;
        }
    }
    if (digits.empty()) {
        return false;
    }
    long exponent = 0;
    if (at < text.size() && (text[at] | 0x20) == (hex ? 'p' : 'e')) {
        exponent = exponentAt(text, at + 1);
    }
    number.digits.set_str(digits, radix);
    number.base = hex ? 2 : 10;
    number.exponent = exponent - fractionDigits * (hex ? 4 : 1);
    return true;
}

// digits · base^exponent rounded to precision bits, the last bit of a
// subnormal at 2^(minExponent - precision + 1); 0 and infinity far out.
template <typename Value> Value rounded(const Exact& number) {
    constexpr int precision = std::numeric_limits<Value>::digits;
    constexpr int minExponent = std::numeric_limits<Value>::min_exponent - 1; // of DBL_MIN: -1022
    if (number.digits == 0) {
        return 0;
    }
    // Where the leading digit stands, roughly, in bits: far beyond either
    // end of every format, the value is infinite or below half the smallest
    // subnormal.
    const double bitsPerDigit = number.base == 10 ? 3.3219280948873623 : 1.0;
    const double top = static_cast<double>(mpz_sizeinbase(number.digits.get_mpz_t(), 2)) +
                       static_cast<double>(number.exponent) * bitsPerDigit;
    if (top > 1200) {
        return std::numeric_limits<Value>::infinity();
    }
    if (top < -1200) {
        return 0;
    }
    // value = numerator / denominator, exactly.
    mpz_class numerator = number.digits, denominator = 1, power;
    mpz_ui_pow_ui(power.get_mpz_t(), static_cast<unsigned long>(number.base),
                  static_cast<unsigned long>(std::labs(number.exponent)));
    (number.exponent >= 0 ? numerator : denominator) *= power;
    // The exponent of the leading bit: floor(log2(value)).
    long lead = static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 2)) -
                static_cast<long>(mpz_sizeinbase(denominator.get_mpz_t(), 2));
    const auto below = [&](long e) { // value < 2^e
        return e >= 0 ? numerator < (denominator << e) : (numerator << -e) < denominator;
    };
    while (below(lead)) {
        --lead;
    }
    while (!below(lead + 1)) {
        ++lead;
    }
    const long last = (lead < minExponent ? minExponent : lead) - (precision - 1);
    // The value in units of its last bit: quotient and what remains.
    mpz_class scaled = last <= 0 ? numerator << -last : numerator;
    const mpz_class unit = last <= 0 ? denominator : denominator << last;
    mpz_class quotient, remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t(), unit.get_mpz_t());
    const int half = cmp(mpz_class(remainder * 2), unit); // against half a unit
    if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()) != 0)) {
        ++quotient;
    }
    // At most 2^precision: exact in Value, and ldexp of it is exact too, or
    // infinite beyond the largest value.
    const Value significand = static_cast<Value>(quotient.get_ui());
    return std::ldexp(significand, static_cast<int>(last));
}

template <typename Value> bool exactly(const std::string& text, Value* value) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at++] == '-';
    }
    Value magnitude;
    Exact number;
    if (startsWithWord(text, at, "inf")) {
        magnitude = std::numeric_limits<Value>::infinity();
    } else if (startsWithWord(text, at, "nan")) {
        magnitude = std::numeric_limits<Value>::quiet_NaN();
    } else if (exactNumber(text, at, number)) {
        magnitude = rounded<Value>(number);
    } else {
        return false;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

bool exactlyRounded(const std::string& text, float* value) {
    return exactly(text, value);
}

bool exactlyRounded(const std::string& text, double* value) {
    return exactly(text, value);
}
