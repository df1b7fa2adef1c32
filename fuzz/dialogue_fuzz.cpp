// libFuzzer target: any bytes on the console. The dialogue must leave every
// entered value finite and within its accepted range, and print a whole report.

#include "dialogue/dialogue.h"
#include "support/dialogue_run.h"
#include "support/transcript.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool accepted(double value, double limit) {
    return std::isfinite(value) && std::fabs(value) <= limit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DialogueRun run = runDialogue(std::string(reinterpret_cast<const char*>(data), size));
    const ShaftDimensions& d = run.dims;
    // The whole report and key help, whatever came before.
    const bool whole =
        run.out.size() > keyHelp.size() &&
        run.out.compare(run.out.size() - keyHelp.size(), keyHelp.size(), keyHelp) == 0;
    if (!whole || !accepted(d.threadSize, maxLength) || !accepted(d.restLength, maxLength) ||
        !accepted(d.pitch, maxLength) || !accepted(d.turnCount, maxTurnCount) ||
        !std::isfinite(d.rootRadius) || !std::isfinite(d.flatWidth)) {
        abort();
    }
    return 0;
}
