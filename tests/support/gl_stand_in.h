#pragma once

// A stand-in for the six GL entry points the mesh calls. Linked instead of the
// GL library, it keeps every call with its single-precision arguments.

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <vector>

enum class GlCallKind { Begin, End, EdgeFlag, Normal, Color, Vertex };

struct GlCall {
    GlCallKind kind;
    GLenum mode;                // glBegin's mode, glEdgeFlag's flag
    std::array<float, 3> value; // glNormal3f, glColor3f, glVertex3f
};

// When false, calls are only counted (for runs with millions of vertices).
extern bool glKeepingCalls;
extern std::vector<GlCall> glCalls;
extern std::size_t glVertexCount;
extern bool glAllFinite; // every argument so far was a finite number

void resetGlStandIn(bool keepCalls = true);

// One pass of a strip as it was emitted: the normal (the same before both
// vertices) and the two vertices.
struct Pass {
    std::array<float, 3> n, a, b;
};

struct Strip {
    std::vector<Pass> passes;
    bool coloured = true; // a red colour call stood before every vertex
};

// Splits the kept calls into strips, checking the frame: one glBegin of a
// quad strip each, the edge flag right after the first, normal (colour) vertex
// pairs with equal normals, and a glEnd closing each strip. Any break in that
// pattern is reported as a test failure and yields no strips.
std::vector<Strip> emittedStrips();

// Six entry points to send a kept stream to: the GL driver's own, or
// another implementation of the same calls.
struct GlStreamCalls {
    void (*begin)(GLenum);
    void (*end)();
    void (*edgeFlag)(GLboolean);
    void (*normal3f)(GLfloat, GLfloat, GLfloat);
    void (*color3f)(GLfloat, GLfloat, GLfloat);
    void (*vertex3f)(GLfloat, GLfloat, GLfloat);
};

// The driver's entry points, as GLUT looks them up: in a program that links
// the stand-in, the GL names are the stand-in's, so these are the way to
// reach the driver. Needs a current context; false if one is missing.
bool driverStreamCalls(GlStreamCalls& calls);

// Sends every kept call, in order, to calls.
void replayCalls(const GlStreamCalls& calls);
