#pragma once

// The mesh compiled a second time for the benchmarks, its six GL calls renamed
// (see src/mesh/CMakeLists.txt) to these, which store the stream so that it can be
// replayed into a list: the floor that our own work is measured against.

#include <GL/gl.h>

#include <vector>

struct CapturedCall {
    enum Kind { Begin, End, EdgeFlag, Normal, Color, Vertex } kind;
    GLenum mode;
    GLfloat x, y, z;
};

extern std::vector<CapturedCall> capturedCalls;

// emitShaftStrips, built against the capture.
void captureShaftStrips(const struct ShaftDimensions& dims);
