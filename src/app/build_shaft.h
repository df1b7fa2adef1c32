#pragma once

#include "record/shaft_dimensions.h"

// The one record of the running program: the dialogue fills it, the strips are
// built from it, and the view fits it again on every resize.
extern ShaftDimensions shaftDimensions;

// Fills the display list being compiled with the shaft's strips.
void buildShaft();
