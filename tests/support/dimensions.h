#pragma once

#include "record/shaft_dimensions.h"

#include <limits>

// A record whose every field holds a value nothing would set: NaN in the
// derived fields and 12345 in the entered ones, so that a field the code
// under test forgets to set shows.
inline ShaftDimensions poisonedDimensions() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ShaftDimensions d;
    d.threadSize = d.pitch = d.turnCount = 12345.0f;
    d.restLength = 12345.0;
    d.clearance = d.angleStep = d.basicDepth = d.threadDepth = d.outerRadius = d.rootRadius =
        d.flankOffset = d.flatWidth = d.doublePitch = d.chamferSize = nan;
    return d;
}
