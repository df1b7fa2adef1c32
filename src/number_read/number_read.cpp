#include "number_read/number_read.h"

#include "number_read/exact_conversion.h"

#include <cctype>
#include <string>

namespace {

bool lowerIs(int c, char want) {
    return c != EOF && std::tolower(c) == want;
}

// Keeps c, then reads on while the input spells rest, case aside, keeping each
// character; false at the first that does not, which stays taken, as glibc
// takes it.
bool spells(FILE* in, int& c, std::string& text, const char* rest) {
    for (; *rest != '\0'; ++rest) {
        text += static_cast<char>(c);
        if (!lowerIs(c = getc(in), *rest)) {
            return false;
        }
    }
    text += static_cast<char>(c);
    return true;
}

// The characters that glibc collects for the number, as its vfscanf does:
// each one read is kept or, when it cannot continue the number, given back;
// a word that stops matching "nan", "inf" or "infinity" fails with the
// mismatching character taken. False for a matching failure; atEnd tells
// whether the input ended before the first character.
bool collect(FILE* in, std::string& text, bool& atEnd) {
    int c;
    while ((c = getc(in)) != EOF && std::isspace(c)) {
    }
    atEnd = c == EOF;
    if (atEnd) {
        return false;
    }
    std::size_t signs = 0;
    if (c == '-' || c == '+') {
        text += static_cast<char>(c);
        signs = 1;
        if ((c = getc(in)) == EOF) {
            return false;
        }
    }
    if (lowerIs(c, 'n')) {
        return spells(in, c, text, "an"); // "nan": what follows, a "(" too, is the next read's
    }
    if (lowerIs(c, 'i')) {
        if (!spells(in, c, text, "nf")) {
            return false;
        }
        if ((c = getc(in)) == EOF) {
            return true;
        }
        if (!lowerIs(c, 'i')) {
            ungetc(c, in);
            return true;
        }
        return spells(in, c, text, "nity");
    }

    bool hex = false, digit = false, dot = false, exponent = false;
    char exponentLetter = 'e';
    if (c == '0') {
        text += static_cast<char>(c);
        c = getc(in);
        if (lowerIs(c, 'x')) {
            text += static_cast<char>(c);
            hex = true;
            exponentLetter = 'p';
            c = getc(in);
        } else {
            digit = true;
        }
    }
    for (; c != EOF; c = getc(in)) {
        if (std::isdigit(c) || (hex && !exponent && std::isxdigit(c))) {
            digit = true;
        } else if (exponent && std::tolower(text.back()) == exponentLetter &&
                   (c == '-' || c == '+')) {
        } else if (digit && !exponent && lowerIs(c, exponentLetter)) {
            exponent = dot = true;
        } else if (!dot && c == '.') {
            dot = true;
        } else {
            ungetc(c, in);
            break;
        }
        text += static_cast<char>(c);
    }
    // Nothing but a sign, or a bare "0x", is no number.
    return text.size() != signs + (hex ? 2 : 0);
}

template <typename Value> int readLikeGlibc(FILE* in, Value* value) {
    std::string text;
    bool atEnd = false;
    if (!collect(in, text, atEnd)) {
        return atEnd ? EOF : 0;
    }
    // The collected text may still be no number ("-." or "."); glibc then
    // fails, having taken it all. The value is glibc's, rounded here, since
    // the other C libraries round some numbers otherwise.
    return convertNumber(text, value) ? 1 : 0;
}

} // namespace

int readNumberLikeGlibc(FILE* in, float* value) {
    return readLikeGlibc(in, value);
}

int readNumberLikeGlibc(FILE* in, double* value) {
    return readLikeGlibc(in, value);
}

// The one place where the builds differ in reading: the Linux program keeps
// the C library's own formatted read, which the other builds copy.
#if defined(__GLIBC__)
int readNumber(FILE* in, float* value) {
    return fscanf(in, "%f", value);
}

int readNumber(FILE* in, double* value) {
    return fscanf(in, "%lf", value);
}
#else
int readNumber(FILE* in, float* value) {
    return readNumberLikeGlibc(in, value);
}

int readNumber(FILE* in, double* value) {
    return readNumberLikeGlibc(in, value);
}
#endif
