#include "record/shaft_dimensions.h"

namespace {

// Fills the derived fields from the four entered ones, in their order.
void deriveDimensions(ShaftDimensions& dims) {
    dims.clearance = 0.0;
    dims.angleStep = 0.1;
    dims.basicDepth = 0.5 * dims.pitch;
    dims.threadDepth = dims.basicDepth + dims.clearance;
    dims.outerRadius = 0.5 * dims.threadSize;
    dims.rootRadius = dims.outerRadius - dims.threadDepth;
    // The factor 0.0 is intended: the flanks stand square to the axis, and the
    // strips' flank normals and offsets rely on this being 0 for finite input.
    dims.flankOffset = (dims.threadSize - 2 * dims.rootRadius) * 0.0 * 0.5;
    dims.flatWidth = (dims.pitch - 2 * dims.flankOffset) * 0.5;
    dims.doublePitch = 2 * dims.pitch;
    dims.chamferSize = 2.0;
}

} // namespace

ShaftDimensions dimensionsFor(float threadSize, double restLength, float pitch, float turnCount) {
    ShaftDimensions dims{};
    dims.threadSize = threadSize;
    dims.restLength = restLength;
    dims.pitch = pitch;
    dims.turnCount = turnCount;
    deriveDimensions(dims);
    return dims;
}
