#include "number_read/number_read.h"

#include "number_read/exact_conversion.h"

#include <string>

namespace {

// The text being read, as a stream would give it: one character at a time,
// EOF at its end, and a character given back.
struct Cursor {
    const char* at;
    const char* end;
};

int next(Cursor& in) {
    return in.at < in.end ? static_cast<unsigned char>(*in.at++) : EOF;
}

void giveBack(int c, Cursor& in) {
    if (c != EOF) {
        --in.at;
    }
}

// The C locale's classes, whatever locale the program runs in: a number is
// read alike everywhere (the program takes only LC_CTYPE from the
// environment, for the console's letter; a Turkish one would make "I" no
// "i").
bool isSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

int lower(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool isHexDigit(int c) {
    return isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f');
}

bool lowerIs(int c, char want) {
    return c != EOF && lower(c) == want;
}

// Keeps c, then reads on while the input spells rest, case aside, keeping each
// character; false at the first that does not, which stays taken, as glibc
// takes it.
bool spells(Cursor& in, int& c, std::string& text, const char* rest) {
    for (; *rest != '\0'; ++rest) {
        text += static_cast<char>(c);
        if (!lowerIs(c = next(in), *rest)) {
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
bool collect(Cursor& in, std::string& text, bool& atEnd) {
    int c;
    while ((c = next(in)) != EOF && isSpace(c)) {
    }
    atEnd = c == EOF;
    if (atEnd) {
        return false;
    }
    std::size_t signs = 0;
    if (c == '-' || c == '+') {
        text += static_cast<char>(c);
        signs = 1;
        if ((c = next(in)) == EOF) {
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
        if ((c = next(in)) == EOF) {
            return true;
        }
        if (!lowerIs(c, 'i')) {
            giveBack(c, in);
            return true;
        }
        return spells(in, c, text, "nity");
    }

    bool hex = false, digit = false, dot = false, exponent = false;
    char exponentLetter = 'e';
    if (c == '0') {
        text += static_cast<char>(c);
        c = next(in);
        if (lowerIs(c, 'x')) {
            text += static_cast<char>(c);
            hex = true;
            exponentLetter = 'p';
            c = next(in);
        } else {
            digit = true;
        }
    }
    for (; c != EOF; c = next(in)) {
        if (isDigit(c) || (hex && !exponent && isHexDigit(c))) {
            digit = true;
        } else if (exponent && lower(text.back()) == exponentLetter && (c == '-' || c == '+')) {
        } else if (digit && !exponent && lowerIs(c, exponentLetter)) {
            exponent = dot = true;
        } else if (!dot && c == '.') {
            dot = true;
        } else {
            giveBack(c, in);
            break;
        }
        text += static_cast<char>(c);
    }
    // Nothing but a sign, or a bare "0x", is no number.
    return text.size() != signs + (hex ? 2 : 0);
}

template <typename Value>
int readLikeGlibc(const char* chars, std::size_t length, Value* value, std::size_t* taken) {
    Cursor in{chars, chars + length};
    std::string text;
    bool atEnd = false;
    const bool collected = collect(in, text, atEnd);
    *taken = static_cast<std::size_t>(in.at - chars);
    if (!collected) {
        return atEnd ? EOF : 0;
    }
    // The collected text may still be no number ("-." or "."); glibc then
    // fails, having taken it all. The value is rounded here, exactly: each C
    // library rounds some numbers otherwise, glibc 2.36 some subnormals.
    return convertNumber(text, value) ? 1 : 0;
}

} // namespace

int readNumber(const char* text, std::size_t length, float* value, std::size_t* taken) {
    return readLikeGlibc(text, length, value, taken);
}

int readNumber(const char* text, std::size_t length, double* value, std::size_t* taken) {
    return readLikeGlibc(text, length, value, taken);
}
