#pragma once

// Seeded random console input for the dialogue: numbers of every size and
// form, words the formatted read takes (inf, nan), junk, blanks, raw bytes.

#include <random>
#include <string>

inline std::string randomAnswers(std::mt19937& random) {
    static const char* const words[] = {"inf",  "-inf", "nan",   "NaN(0x1)", "infinity", "1e39",
                                        "1e30", "1e9",  "-1e9",  "10000",    "10001",    "1e300",
                                        "0",    "-0",   "0x1p3", "abc",      "+",        "-",
                                        ".",    "e5",   "1e",    "1e-400",   "3.5.2",    "5,5"};
    std::uniform_int_distribution<int> kind(0, 9), small(0, 23), digit(0, 9), length(1, 40);
    std::uniform_int_distribution<int> byte(0, 255), tokenCount(0, 8);
    std::string input;
    const int tokens = tokenCount(random);
    for (int t = 0; t < tokens; ++t) {
        switch (kind(random)) {
        case 0:
        case 1:
        case 2: // a plain small number
            input += std::to_string(small(random) - 4);
            if (digit(random) < 4) {
                input += "." + std::to_string(digit(random));
            }
            break;
        case 3:
        case 4:
            input += words[small(random)];
            break;
        case 5: { // a long run of digits, sometimes with a point and exponent
            const int n = length(random) * (digit(random) < 2 ? 20 : 1);
            for (int i = 0; i < n; ++i) {
                input += static_cast<char>('0' + digit(random));
            }
            if (digit(random) < 3) {
                input += "e" + std::to_string(small(random) * 20 - 200);
            }
            break;
        }
        case 6: // raw bytes
            for (int i = length(random) / 8; i >= 0; --i) {
                input += static_cast<char>(byte(random));
            }
            break;
        default:
            input += std::to_string(digit(random) * 1000 + small(random));
            break;
        }
        const char* const gaps[] = {" ", "\n", "\t", "\n\n", "", "  \r\n"};
        input += gaps[digit(random) % 6];
    }
    return input;
}
