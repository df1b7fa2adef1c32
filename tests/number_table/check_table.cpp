// Holds this build's number read against the written table (write_table.cpp,
// table_row.h: glibc's rules, exactly rounded values), bit for bit: the
// result, the bytes taken and the value, the sign of a zero included; of a
// NaN its sign and that it is one. Built for every platform without GoogleTest, so that the Windows
// build runs it under Wine and the web build under node.
//
//   number-table-check [TABLE]      (else the table comes on standard input)
//
// Prints each mismatch with what the table holds and what this build gave; exits
// with 1 on any, or when the table holds no rows or fewer than its note says.

#include "number_read/number_read.h"
#include "number_table/table_row.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

namespace {

template <typename Value>
TableRead observed(int (*read)(const char*, std::size_t, Value*, std::size_t*),
                   const std::string& input) {
    Value value = 0;
    TableRead r;
    r.taken = 0;
    r.result = read(input.data(), input.size(), &value, &r.taken);
    r.bits = 0;
    if (r.result == 1) {
        std::memcpy(&r.bits, &value, sizeof value);
    }
    return r;
}

template <typename Value> bool sameValue(std::uint64_t expected, std::uint64_t observed) {
    Value a, b;
    std::memcpy(&a, &expected, sizeof a);
    std::memcpy(&b, &observed, sizeof b);
    if (a != a) { // NaN: its payload is not kept by every C library, its sign is
        return b != b &&
               (expected >> (sizeof(Value) * 8 - 1)) == (observed >> (sizeof(Value) * 8 - 1));
    }
    return expected == observed;
}

// The input as C source would write it, shortened when long.
std::string shown(const std::string& input) {
    std::string text = "\"";
    char escape[24];
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (i == 60 && input.size() > 80) {
            std::snprintf(escape, sizeof escape, "%llu",
                          static_cast<unsigned long long>(input.size() - 70));
            text += std::string("\"…(") + escape + " bytes)…\"";
            i = input.size() - 10;
        }
        const unsigned char c = static_cast<unsigned char>(input[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            text += static_cast<char>(c);
        } else {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            text += escape;
        }
    }
    return text + "\"";
}

std::string described(const TableRead& read, int digits) {
    char text[96];
    std::snprintf(text, sizeof text, "result %d, took %llu, bits %0*llx", read.result,
                  static_cast<unsigned long long>(read.taken), digits,
                  static_cast<unsigned long long>(read.bits));
    return text;
}

// Compares one read; prints and counts a mismatch.
template <typename Value>
void check(const char* what, const std::string& input, const TableRead& expected,
           const TableRead& got, long& mismatches) {
    if (got.result == expected.result && got.taken == expected.taken &&
        sameValue<Value>(expected.bits, got.bits)) {
        return;
    }
    if (++mismatches <= 200) {
        const int digits = static_cast<int>(sizeof(Value) * 2);
        std::printf("MISMATCH %s of %s\n  the table:  %s\n  this build: %s\n", what,
                    shown(input).c_str(), described(expected, digits).c_str(),
                    described(got, digits).c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    std::ifstream file;
    if (argc == 2) {
        file.open(argv[1], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "number-table-check: cannot open %s\n", argv[1]);
            return 1;
        }
    } else if (argc > 2) {
        std::fprintf(stderr, "usage: number-table-check [TABLE]\n");
        return 2;
    }
    std::istream& table = argc == 2 ? file : std::cin;
    int (*const asFloat)(const char*, std::size_t, float*, std::size_t*) = readNumber;
    int (*const asDouble)(const char*, std::size_t, double*, std::size_t*) = readNumber;
    long lines = 0, rows = 0, expectedRows = -1, mismatches = 0;
    std::string line;
    while (std::getline(table, line)) {
        ++lines;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back(); // a table that passed through a text-mode copy
        }
        if (line.empty() || line[0] == '#') {
            std::sscanf(line.c_str(), "# rows: %ld", &expectedRows);
            continue;
        }
        TableRow row;
        if (!parseTableRow(line, row)) {
            std::printf("number-table-check: line %ld is no row: %.80s\n", lines, line.c_str());
            return 1;
        }
        ++rows;
        check<float>("%f", row.input, row.asFloat, observed(asFloat, row.input), mismatches);
        check<double>("%lf", row.input, row.asDouble, observed(asDouble, row.input), mismatches);
    }
    if (mismatches > 200) {
        std::printf("(the first 200 mismatches shown)\n");
    }
    std::printf("number-table-check: %ld inputs, %ld mismatches\n", rows, mismatches);
    if (rows == 0 || rows != expectedRows) {
        std::printf("number-table-check: the table holds %ld rows, its note \"# rows:\" %ld\n",
                    rows, expectedRows);
        return 1;
    }
    return mismatches == 0 ? 0 : 1;
}
