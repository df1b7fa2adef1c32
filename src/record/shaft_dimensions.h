#pragma once

#include <array>
#include <string>

// The dimensions of the shaft: the four entered values and what follows from them.
// The entered thread size, pitch and turn count stay single precision, as read;
// everything derived is double precision.
struct ShaftDimensions {
    // Entered, in the order they are asked for.
    float threadSize;  // outer diameter of the threaded part
    double restLength; // length of the plain part beyond the thread
    float pitch;       // axial advance per turn
    float turnCount;   // number of thread turns, fractions allowed

    // Derived, in the order they are computed.
    double clearance;
    double angleStep; // radians between successive passes of a strip
    double basicDepth;
    double threadDepth;
    double outerRadius; // crest radius
    double rootRadius;
    double flankOffset; // axial offset of a flank
    double flatWidth;   // axial width of the crest and root flats
    double doublePitch; // length of the run-out neck behind the thread
    double chamferSize; // inset and depth of the chamfer at the start
};

// The text that each entered value was read from, as typed ("1e-300" where
// the value is 0, "123456789" where it is 123456792), in the order asked;
// empty where the value kept its default.
using TypedAnswers = std::array<std::string, 4>;

// What an entered value is when its answer is missing, unreadable or refused.
constexpr float defaultThreadSize = 20.0f;
constexpr double defaultRestLength = 0.0;
constexpr float defaultPitch = 5.0f;
constexpr float defaultTurnCount = 5.0f;

// The record of four entered values: those, and every field derived from them
// in their order (deriveDimensions).
ShaftDimensions dimensionsFor(float threadSize, double restLength, float pitch, float turnCount);

// The axial length of the threaded section. Both factors are single precision,
// so their product is exact in double precision.
inline double threadLength(const ShaftDimensions& dims) {
    return static_cast<double>(dims.turnCount) * dims.pitch;
}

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
