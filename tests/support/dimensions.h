#pragma once

#include "shaft_dimensions.h"

// The record as the dialogue fills it for the four entered values.
inline ShaftDimensions dimensionsFor(float threadSize, double restLength, float pitch,
                                     float turnCount) {
    ShaftDimensions d{};
    d.threadSize = threadSize;
    d.restLength = restLength;
    d.pitch = pitch;
    d.turnCount = turnCount;
    d.clearance = 0.0;
    d.angleStep = 0.1;
    d.basicDepth = 0.5 * pitch;
    d.threadDepth = d.basicDepth + d.clearance;
    d.outerRadius = 0.5 * threadSize;
    d.rootRadius = d.outerRadius - d.threadDepth;
    d.flankOffset = (threadSize - 2 * d.rootRadius) * 0.0 * 0.5;
    d.flatWidth = (pitch - 2 * d.flankOffset) * 0.5;
    d.doublePitch = 2 * pitch;
    d.chamferSize = 2.0;
    return d;
}
