#pragma once

// One row of the number-read table: an input and what a read of it with "%f"
// and with "%lf" gives, by glibc's rules and exactly rounded. One line a row,
// seven fields apart by spaces:
//
//   x<input in hex> <result> <taken> <bits> <result> <taken> <bits>
//
// first for the float, then for the double: the result (1, 0, or -1 for
// EOF), the bytes the read took, and the value's bits in hex (0 unless the
// result is 1). Lines that begin with '#' are notes; "# rows: N" says how
// many rows follow, so that a table cut short fails. Plain standard C++, so
// that the checker builds for every platform.

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

struct TableRead {
    int result;
    std::size_t taken;
    std::uint64_t bits;
};

struct TableRow {
    std::string input;
    TableRead asFloat, asDouble;
};

inline std::string tableRowLine(const TableRow& row) {
    std::string line = "x";
    char field[40];
    for (const unsigned char c : row.input) {
        std::snprintf(field, sizeof field, "%02x", c);
        line += field;
    }
    for (const TableRead& read : {row.asFloat, row.asDouble}) {
        std::snprintf(field, sizeof field, " %d %llu %llx", read.result,
                      static_cast<unsigned long long>(read.taken),
                      static_cast<unsigned long long>(read.bits));
        line += field;
    }
    return line;
}

inline int tableHexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// False for a line that is no row.
inline bool parseTableRow(const std::string& line, TableRow& row) {
    std::istringstream fields(line);
    std::string hex;
    if (!(fields >> hex) || hex.empty() || hex[0] != 'x' || hex.size() % 2 != 1) {
        return false;
    }
    row.input.clear();
    for (std::size_t i = 1; i < hex.size(); i += 2) {
        const int high = tableHexDigit(hex[i]), low = tableHexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        row.input += static_cast<char>(high * 16 + low);
    }
    for (TableRead* read : {&row.asFloat, &row.asDouble}) {
        if (!(fields >> std::dec >> read->result >> read->taken >> std::hex >> read->bits)) {
            return false;
        }
    }
    return true;
}
