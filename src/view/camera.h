#pragma once

// The camera and the fit that frames the thread, shared by the view and by
// whoever checks its matrices.

#include "record/shaft_dimensions.h"

#include <cmath>

constexpr double fieldOfView = 30.0; // degrees, vertical
constexpr double nearPlane = 1.0;
constexpr double farPlane = 100.0;
constexpr double eyePosition[3] = {-1.0, 1.0, -1.0}; // looking at the origin, y up

// The scale that fits the thread into the view: thread length plus thread
// size fill 1/1.5 of a view unit. Worked out in single precision from the
// entered values. A zero (or vanishing) sum would give an infinite scale; the
// model is then shown unscaled.
inline float fitScale(const ShaftDimensions& d) {
    constexpr float fitMargin = 1.5f;
    const float scale = 1.0f / ((d.turnCount * d.pitch + d.threadSize) * fitMargin);
    return std::isfinite(scale) ? scale : 1.0f;
}
