#include "webgl_shim/list_capture.h"

#include <cstring>

namespace {

// Room for more items after used, or the whole capture fails: a list with a
// part of the shaft missing would be worse than none.
template <typename Item>
bool reserve(Capture& r, Item*& items, std::size_t& capacity, std::size_t used, std::size_t more) {
    if (r.failed) {
        return false;
    }
    if (growArray(items, capacity, used + more, r.refusedBytes)) {
        return true;
    }
    free(r.vertices);
    free(r.indices);
    free(r.draws);
    r.vertices = nullptr;
    r.indices = nullptr;
    r.draws = nullptr;
    r.used = r.capacity = 0;
    r.indexCount = r.indexCapacity = 0;
    r.drawCount = r.drawCapacity = 0;
    r.failed = true;
    return false;
}

void addDraw(Capture& r, const Draw& draw) {
    if (reserve(r, r.draws, r.drawCapacity, r.drawCount, 1)) {
        r.draws[r.drawCount++] = draw;
    }
}

// A quad strip draws its vertices in pairs, from two pairs on: of fewer than
// four nothing is drawn, and an odd last vertex is left out.
std::size_t quadStripVertices(std::size_t captured) {
    return captured < 4 ? 0 : captured & ~static_cast<std::size_t>(1);
}

// GL_QUADS as two triangles per quad, 0 1 2 and 0 2 3, in place; returns the
// triangles' vertex count. The quads are rewritten from the last, whose six
// vertices lie beyond every earlier quad's four, each quad read before it is
// written.
std::size_t quadsAsTriangles(Capture& r, std::size_t start, std::size_t vertices) {
    const std::size_t quads = vertices / 4;
    if (quads == 0 || !reserve(r, r.vertices, r.capacity, r.used, quads * 2 * floatsPerVertex)) {
        return 0;
    }
    GLfloat* base = r.vertices + start;
    for (std::size_t q = quads; q-- > 0;) {
        GLfloat quad[4][floatsPerVertex];
        memcpy(quad, base + q * 4 * floatsPerVertex, sizeof quad);
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) {
            memcpy(base + (q * 6 + i) * floatsPerVertex, quad[order[i]], sizeof quad[0]);
        }
    }
    return quads * 6;
}

// GL_QUAD_STRIP, of an even count of vertices (quadStripVertices), as the
// triangles that Mesa draws of it. Its quad of the vertices a, b, c, d (2k to
// 2k + 3) becomes a b d and c a d: split along a-d, in that order, as Mesa's
// llvmpipe takes a quad strip apart. A triangle strip of the same vertices
// would split it along b-c, and where the chamfer's cone folds over at the
// axis even the order of a triangle's corners decides which of two surfaces
// at the same depth is seen. The vertices stay as captured; indices pick
// them, in runs of at most 65 536 vertices.
void addQuadStripDraws(Capture& r, std::size_t start, std::size_t vertices) {
    const std::size_t firstVertex = start / floatsPerVertex;
    constexpr std::size_t run = 65536;
    for (std::size_t from = 0; from + 4 <= vertices;) {
        const std::size_t count = vertices - from < run ? vertices - from : run;
        const std::size_t quads = count / 2 - 1;
        if (!reserve(r, r.indices, r.indexCapacity, r.indexCount, quads * 6)) {
            return;
        }
        const std::size_t firstIndex = r.indexCount;
        for (std::size_t q = 0; q < quads; ++q) {
            const GLushort a = static_cast<GLushort>(2 * q);
            const GLushort corners[6] = {a,
                                         static_cast<GLushort>(a + 1),
                                         static_cast<GLushort>(a + 3),
                                         static_cast<GLushort>(a + 2),
                                         a,
                                         static_cast<GLushort>(a + 3)};
            memcpy(r.indices + r.indexCount, corners, sizeof corners);
            r.indexCount += 6;
        }
        addDraw(r, Draw{GL_TRIANGLES, static_cast<GLint>(firstVertex + from),
                        static_cast<GLsizei>(quads * 6), true, firstIndex});
        if (r.failed) {
            return;
        }
        from += count - 2; // the next run begins with the last quad's far side
    }
}

} // namespace

void beginPrimitive(Capture& r, GLenum mode) {
    if (r.inPrimitive) {
        return;
    }
    r.inPrimitive = true;
    r.primitiveMode = mode;
    r.primitiveStart = r.used;
}

void captureVertex(Capture& r, GLfloat x, GLfloat y, GLfloat z, const GLfloat normal[3]) {
    if (!r.inPrimitive || !reserve(r, r.vertices, r.capacity, r.used, floatsPerVertex)) {
        return;
    }
    GLfloat* v = r.vertices + r.used;
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = normal[0];
    v[4] = normal[1];
    v[5] = normal[2];
    r.used += floatsPerVertex;
}

bool endPrimitive(Capture& r) {
    if (!r.inPrimitive) {
        return false;
    }
    r.inPrimitive = false;
    const std::size_t start = r.primitiveStart;
    std::size_t vertices = (r.used - start) / floatsPerVertex;
    GLenum mode = r.primitiveMode;
    switch (mode) {
    case GL_QUAD_STRIP:
        vertices = quadStripVertices(vertices);
        break;
    case GL_QUADS:
        vertices = quadsAsTriangles(r, start, vertices);
        mode = GL_TRIANGLES;
        break;
    case GL_POLYGON: // convex by GL's rules: a fan from the first vertex
        vertices = vertices < 3 ? 0 : vertices;
        mode = GL_TRIANGLE_FAN;
        break;
    default:
        break;
    }
    if (r.failed) {
        return true;
    }
    r.used = start + vertices * floatsPerVertex; // what is not drawn is not kept
    if (vertices == 0) {
        return true;
    }
    if (mode == GL_QUAD_STRIP) {
        addQuadStripDraws(r, start, vertices);
    } else {
        addDraw(r, Draw{mode, static_cast<GLint>(start / floatsPerVertex),
                        static_cast<GLsizei>(vertices), false, 0});
    }
    return true;
}

bool partIsFull(const Capture& r) {
    if (r.failed || r.used < partVertices * floatsPerVertex) {
        return false;
    }
    if (!r.inPrimitive) {
        return true;
    }
    const std::size_t open = (r.used - r.primitiveStart) / floatsPerVertex;
    return r.primitiveMode == GL_QUAD_STRIP && open >= 4 && open % 2 == 0;
}

bool endPart(Capture& r, GLfloat carried[2][floatsPerVertex]) {
    if (!r.inPrimitive) {
        return false;
    }
    memcpy(carried, r.vertices + r.used - 2 * floatsPerVertex,
           2 * floatsPerVertex * sizeof(GLfloat));
    endPrimitive(r);
    return true;
}

void startNextPart(Capture& r, bool stripOpen, const GLfloat carried[2][floatsPerVertex]) {
    r.used = 0;
    r.indexCount = 0;
    r.drawCount = 0;
    if (stripOpen) {
        beginPrimitive(r, GL_QUAD_STRIP);
        for (int i = 0; i < 2; ++i) {
            captureVertex(r, carried[i][0], carried[i][1], carried[i][2], carried[i] + 3);
        }
    }
}

void clearCapture(Capture& r) {
    free(r.vertices);
    free(r.indices);
    free(r.draws);
    r = Capture{};
}
