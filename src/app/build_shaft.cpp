#include "app/build_shaft.h"
#include "mesh/shaft_strips.h"

ShaftDimensions shaftDimensions;

// Runs while the shaft's display list is open; the dialogue has filled the record.
void buildShaft() {
    emitShaftStrips(shaftDimensions);
}
