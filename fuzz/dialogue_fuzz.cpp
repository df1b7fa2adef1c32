// libFuzzer target: any bytes on the console. The dialogue must leave every
// entered value finite and within its accepted range, and print a whole report.

#include "dialogue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char keyHelpEnd[] = "(H,N) translacija  v z osi \n";

bool accepted(double value, double limit) {
    return std::isfinite(value) && std::fabs(value) <= limit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FILE* in = tmpfile();
    fwrite(data, 1, size, in);
    rewind(in);
    char* outBuf = nullptr;
    size_t outSize = 0;
    FILE* out = open_memstream(&outBuf, &outSize);
    FILE* err = fopen("/dev/null", "w");
    ShaftDimensions d;
    askShaftParameters(d, in, out, err);
    fclose(in);
    fclose(out);
    fclose(err);
    const size_t endSize = sizeof keyHelpEnd - 1;
    const bool whole =
        outSize > endSize && memcmp(outBuf + outSize - endSize, keyHelpEnd, endSize) == 0;
    free(outBuf);
    if (!whole || !accepted(d.threadSize, maxLength) || !accepted(d.restLength, maxLength) ||
        !accepted(d.pitch, maxLength) || !accepted(d.turnCount, maxTurnCount) ||
        !std::isfinite(d.rootRadius) || !std::isfinite(d.flatWidth)) {
        abort();
    }
    return 0;
}
