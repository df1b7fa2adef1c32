#pragma once

// The CPU side of the web build's display lists (display_lists.h): what a list
// receives while it is compiled, or one immediate-mode primitive, captured
// into vertex arrays and turned into draws that WebGL can make. No GL call is
// made here; GL's header gives the types and the modes.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

constexpr int floatsPerVertex = 6; // position, then normal

// A draw of count vertices from vertex first, or, when indexed, of count
// 16-bit indices from index firstIndex, counted from vertex first (the GL
// emulation of the web build draws elements of 16 bits only).
struct Draw {
    GLenum mode;
    GLint first;
    GLsizei count;
    bool indexed;
    std::size_t firstIndex;
};

// The vertices, indices and draws captured so far, and the primitive that is
// open, if one is. A capture that ran out of memory has failed: it keeps
// nothing more, and refusedBytes tells how much was asked for last.
struct Capture {
    GLfloat* vertices;
    std::size_t used; // floats
    std::size_t capacity;
    GLushort* indices;
    std::size_t indexCount;
    std::size_t indexCapacity;
    Draw* draws;
    std::size_t drawCount;
    std::size_t drawCapacity;
    bool failed;
    std::size_t refusedBytes;
    bool inPrimitive;
    GLenum primitiveMode;
    std::size_t primitiveStart; // first float of the open primitive
};

// The one way the shim's arrays grow: makes items, which has room for
// capacity items, hold at least needed. It grows by half, and at least to
// needed, so that a long strip costs few copies. Plain realloc, so that running
// out of memory is a note and not an abort: when the memory is refused it
// returns false, leaves items as they were and puts the bytes it asked for in
// refusedBytes.
template <typename Item>
bool growArray(Item*& items, std::size_t& capacity, std::size_t needed, std::size_t& refusedBytes) {
    if (needed <= capacity) {
        return true;
    }
    std::size_t larger = capacity < 64 ? 64 : capacity + capacity / 2;
    if (larger < needed) {
        larger = needed;
    }
    const bool countable = larger <= SIZE_MAX / sizeof(Item); // in bytes
    void* grown = countable ? realloc(items, larger * sizeof(Item)) : nullptr;
    if (grown == nullptr) {
        refusedBytes = countable ? larger * sizeof(Item) : SIZE_MAX;
        return false;
    }
    items = static_cast<Item*>(grown);
    capacity = larger;
    return true;
}

// glBegin: opens a primitive of mode, unless one is open.
void beginPrimitive(Capture& r, GLenum mode);

// glVertex3f with the current normal; outside a primitive nothing is kept.
void captureVertex(Capture& r, GLfloat x, GLfloat y, GLfloat z, const GLfloat normal[3]);

// glEnd: closes the open primitive into draws of modes that WebGL knows, and
// keeps only the vertices they draw. GL_QUAD_STRIP becomes indexed triangles,
// each quad split as Mesa splits it; GL_QUADS becomes triangles and
// GL_POLYGON a triangle fan; the other modes stay as they are. False when no
// primitive was open.
bool endPrimitive(Capture& r);

// A long list is captured and uploaded in parts of about this many vertices
// (6 MiB), so that only one part's vertices are held on the CPU side at a
// time, whatever the list's length.
constexpr std::size_t partVertices = 4 * 65536;

// Whether r holds a part's worth of vertices and can be cut here: outside a
// primitive, or inside a quad strip after a whole pair of its vertices
// beyond its first quad. Other primitives are not cut: the program's are
// quad strips, and the rest are short.
bool partIsFull(const Capture& r);

// Ends the part of the capture: an open quad strip's vertices so far
// become its draws, as at its glEnd. Returns whether a strip was open; then
// carried holds its last two vertices, the near side of the next quad.
bool endPart(Capture& r, GLfloat carried[2][floatsPerVertex]);

// Empties the capture for its next part, keeping its arrays (but the draws,
// which the part took) for reuse; with stripOpen, the quad strip goes on from
// the two carried vertices.
void startNextPart(Capture& r, bool stripOpen, const GLfloat carried[2][floatsPerVertex]);

// Frees what the capture holds and empties it.
void clearCapture(Capture& r);
