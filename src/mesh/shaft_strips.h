#pragma once

#include "record/shaft_dimensions.h"

// Emits the surface of the shaft as ten quad strips with normals, into whatever
// GL is compiling (the shaft's display list): the thread's crest, upper flank,
// lower flank and root, the chamfer, the start face, the run-out neck, the
// shoulder, the plain rest of the shaft and its end face.
void emitShaftStrips(const ShaftDimensions& dims);
