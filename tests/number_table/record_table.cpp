// Records the number-read table from glibc: for each input of
// number_inputs.h, what glibc's fscanf gives with "%f" and with "%lf" on a
// stream of that text alone (table_row.h). The checker holds each build's
// read against it.
//
//   number-table-record TABLE [RANDOM-COUNT]
//
// RANDOM-COUNT (default 1000000) sets how many seeded random strings, and a
// hundredth of it how many random values of each rounding kind.

#include "number_table/number_inputs.h"
#include "number_table/table_row.h"

#include <gnu/libc-version.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Value> TableRead glibcRead(const std::string& input, const char* format) {
    std::string copy = input;
    // fmemopen takes no empty buffer; /dev/null is the same empty text.
    FILE* in = copy.empty() ? std::fopen("/dev/null", "r") : fmemopen(&copy[0], copy.size(), "r");
    if (in == nullptr) {
        std::perror("number-table-record: fmemopen");
        std::exit(1);
    }
    Value value = 0;
    TableRead read;
    read.result = std::fscanf(in, format, &value);
    read.taken = static_cast<std::size_t>(std::ftell(in));
    read.bits = 0;
    if (read.result == 1) {
        std::memcpy(&read.bits, &value, sizeof value); // little-endian: the low bytes
    }
    std::fclose(in);
    return read;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: number-table-record TABLE [RANDOM-COUNT]\n");
        return 2;
    }
    const std::size_t randomCount = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
    FILE* table = std::fopen(argv[1], "w");
    if (table == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::string> inputs = fixedNumberInputs();
    for (const auto& more :
         {randomNumberText(randomCount), roundingNumberInputs(randomCount / 100)}) {
        inputs.insert(inputs.end(), more.begin(), more.end());
    }
    std::fprintf(table, "# glibc %s: fscanf \"%%f\" and \"%%lf\" of %zu inputs\n",
                 gnu_get_libc_version(), inputs.size());
    std::fprintf(table, "# rows: %zu\n", inputs.size());
    for (const std::string& input : inputs) {
        const TableRow row{input, glibcRead<float>(input, "%f"), glibcRead<double>(input, "%lf")};
        std::fprintf(table, "%s\n", tableRowLine(row).c_str());
    }
    if (std::fclose(table) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%zu inputs recorded from glibc %s in %s\n", inputs.size(), gnu_get_libc_version(),
                argv[1]);
    return 0;
}
