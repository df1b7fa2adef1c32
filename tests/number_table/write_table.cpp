// Writes the number-read table: for each input of number_inputs.h, what
// glibc's fscanf does with "%f" and with "%lf" on a stream of that text alone
// (its result and the bytes it took), and the value exactly rounded
// (exact_rounding.h), in the form of table_row.h. The checker holds each
// build's read against it. Where glibc's own value differs from the exact
// one, a note before the row gives glibc's bits.
//
//   number-table-write TABLE [RANDOM-COUNT]
//
// RANDOM-COUNT (default 1000000) sets how many seeded random strings, and a
// hundredth of it how many random values of each rounding kind.

#include "number_table/exact_rounding.h"
#include "number_table/number_inputs.h"
#include "number_table/table_row.h"

#include <gnu/libc-version.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

template <typename Value> std::uint64_t bitsOf(Value value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value); // little-endian: the low bytes
    return bits;
}

// glibc's read of the input, and glibc's value in *glibcBits; the row's value
// is the exact one of the text the read took.
template <typename Value>
TableRead glibcRead(const std::string& input, const char* format, std::uint64_t* glibcBits) {
    std::string copy = input;
    // fmemopen takes no empty buffer; /dev/null is the same empty text.
    FILE* in = copy.empty() ? std::fopen("/dev/null", "r") : fmemopen(&copy[0], copy.size(), "r");
    if (in == nullptr) {
        std::perror("number-table-write: fmemopen");
        std::exit(1);
    }
    Value value = 0;
    TableRead read;
    read.result = std::fscanf(in, format, &value);
    read.taken = static_cast<std::size_t>(std::ftell(in));
    std::fclose(in);
    read.bits = 0;
    *glibcBits = 0;
    if (read.result == 1) {
        *glibcBits = bitsOf(value);
        Value exact;
        if (!exactlyRounded(input.substr(0, read.taken), &exact)) {
            std::fprintf(stderr, "number-table-write: glibc read a number that is none: %.80s\n",
                         input.c_str());
            std::exit(1);
        }
        // A NaN's payload is no part of the read: glibc's bits are kept.
        read.bits = std::isnan(exact) && std::isnan(value) ? *glibcBits : bitsOf(exact);
    }
    return read;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: number-table-write TABLE [RANDOM-COUNT]\n");
        return 2;
    }
    const std::size_t randomCount = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
    FILE* table = std::fopen(argv[1], "w");
    if (table == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::string> inputs = fixedNumberInputs();
    for (const auto& more : {randomNumberText(randomCount), roundingNumberInputs(randomCount / 100),
                             subnormalTailInputs(randomCount / 5000)}) {
        inputs.insert(inputs.end(), more.begin(), more.end());
    }
    std::fprintf(table,
                 "# glibc %s: fscanf \"%%f\" and \"%%lf\" of %zu inputs, the values exactly "
                 "rounded\n",
                 gnu_get_libc_version(), inputs.size());
    std::fprintf(table, "# rows: %zu\n", inputs.size());
    std::size_t otherwise = 0;
    for (const std::string& input : inputs) {
        std::uint64_t glibcFloat, glibcDouble;
        const TableRow row{input, glibcRead<float>(input, "%f", &glibcFloat),
                           glibcRead<double>(input, "%lf", &glibcDouble)};
        for (const auto& [format, read, glibc] :
             {std::make_tuple("%f", row.asFloat, glibcFloat),
              std::make_tuple("%lf", row.asDouble, glibcDouble)}) {
            if (read.bits != glibc) {
                std::fprintf(table, "# glibc's \"%s\" gives %llx, not %llx\n", format,
                             static_cast<unsigned long long>(glibc),
                             static_cast<unsigned long long>(read.bits));
                ++otherwise;
            }
        }
        std::fprintf(table, "%s\n", tableRowLine(row).c_str());
    }
    if (std::fclose(table) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%zu inputs read by glibc %s in %s; glibc's own value differs from the exact "
                "one in %zu reads\n",
                inputs.size(), gnu_get_libc_version(), argv[1], otherwise);
    return 0;
}
