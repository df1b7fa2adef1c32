#pragma once

#include "record/shaft_dimensions.h"

// Emits the surface of the shaft as ten quad strips with normals, into whatever
// GL is recording (the shaft's display list): the thread's crest, upper flank,
// lower flank and root, the chamfer, the start face, the run-out neck, the
// shoulder, the plain rest of the shaft and its end face.
void emitShaftStrips(const ShaftDimensions& dims);

// The outline behind the thread, along the axis: the neck runs from the end of
// the thread to neckEnd, the shoulder widens from the root radius to restRadius
// at restStart, and the plain rest runs from there to the end face at shaftEnd.
struct ShaftProfile {
    double threadLength;
    double neckEnd;
    double restRadius;
    double restStart;
    double shaftEnd;
};

inline ShaftProfile shaftProfile(const ShaftDimensions& dims) {
    ShaftProfile p;
    p.threadLength = threadLength(dims);
    p.neckEnd = p.threadLength + dims.doublePitch;
    p.restRadius = (dims.outerRadius + dims.outerRadius) - dims.rootRadius;
    const double shoulderHeight = 2.0 * (dims.outerRadius - dims.rootRadius);
    p.restStart = p.neckEnd + shoulderHeight;
    p.shaftEnd = p.restStart + dims.restLength;
    return p;
}
