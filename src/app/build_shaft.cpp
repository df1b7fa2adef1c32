#include "dialogue.h"
#include "shaft_strips.h"

// Runs while the shaft's display list is open: ask, then emit the strips into it.
void buildShaft() {
    askShaftParameters(shaftDimensions);
    emitShaftStrips(shaftDimensions);
}
