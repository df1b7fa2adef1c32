// Buffer objects are GL 1.5; a native libGL declares them only on request.
#define GL_GLEXT_PROTOTYPES 1
#include "web/display_lists.h"

#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int floatsPerVertex = 6; // position, then normal
constexpr GLsizei vertexStride = floatsPerVertex * sizeof(GLfloat);

// A draw of count vertices from vertex first, or, when indexed, of count
// 16-bit indices from index first, counted from vertex first (the GL
// emulation of the web build draws elements of 16 bits only).
struct Draw {
    GLenum mode;
    GLint first;
    GLsizei count;
    bool indexed;
    std::size_t firstIndex;
};

struct List {
    bool compiled;
    GLuint buffer;      // 0 when the list holds no vertex
    GLuint indexBuffer; // 0 when no draw of it is indexed
    Draw* draws;
    std::size_t drawCount;
    std::size_t vertexCount;
};

// Lists by name: name n is lists[n - 1]. Plain arrays grown with realloc, so
// that running out of memory is a note and not an abort.
List* lists = nullptr;
std::size_t listCount = 0;

// What is being recorded: a list between glNewList and glEndList, or one
// immediate-mode primitive.
struct Recording {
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
};

Recording recording{};
GLuint openList = 0;
bool executeOnEnd = false;
bool inPrimitive = false;
GLenum primitiveMode = GL_POINTS;
std::size_t primitiveStart = 0; // first float of the open primitive
GLfloat currentNormal[3] = {0.0f, 0.0f, 1.0f};
bool outOfMemory = false;

void noteOutOfMemory(std::size_t bytes) {
    if (!outOfMemory) {
        fprintf(stderr,
                "Za model gredi ni dovolj pomnilnika (zmanjkalo ga je pri %zu MiB); "
                "slika ostane prazna.\n",
                (bytes + (1 << 20) - 1) >> 20);
    }
    outOfMemory = true;
}

void fail(Recording& r, std::size_t bytes) {
    if (!r.failed) {
        noteOutOfMemory(bytes);
    }
    free(r.vertices);
    free(r.indices);
    r.vertices = nullptr;
    r.indices = nullptr;
    r.used = r.capacity = 0;
    r.indexCount = r.indexCapacity = 0;
    r.failed = true;
}

// Room in items, of which used are taken, for more; grows by half so that a
// long strip costs few copies. A refusal fails the whole recording.
template <typename Item>
bool reserve(Recording& r, Item*& items, std::size_t& capacity, std::size_t used,
             std::size_t more) {
    if (r.failed) {
        return false;
    }
    if (used + more <= capacity) {
        return true;
    }
    std::size_t larger = capacity < 4096 ? 4096 : capacity + capacity / 2;
    if (larger < used + more) {
        larger = used + more;
    }
    void* grown = realloc(items, larger * sizeof(Item));
    if (grown == nullptr) {
        fail(r, larger * sizeof(Item));
        return false;
    }
    items = static_cast<Item*>(grown);
    capacity = larger;
    return true;
}

bool reserveFloats(Recording& r, std::size_t floats) {
    return reserve(r, r.vertices, r.capacity, r.used, floats);
}

// Room for indices more indices, grown as the vertices are.
bool reserveIndices(Recording& r, std::size_t indices) {
    return reserve(r, r.indices, r.indexCapacity, r.indexCount, indices);
}

bool addDrawEntry(Recording& r, const Draw& draw) {
    if (r.failed) {
        return false;
    }
    if (r.drawCount == r.drawCapacity) {
        const std::size_t capacity = r.drawCapacity == 0 ? 16 : 2 * r.drawCapacity;
        void* grown = realloc(r.draws, capacity * sizeof(Draw));
        if (grown == nullptr) {
            fail(r, capacity * sizeof(Draw));
            return false;
        }
        r.draws = static_cast<Draw*>(grown);
        r.drawCapacity = capacity;
    }
    r.draws[r.drawCount++] = draw;
    return true;
}

void addDraw(Recording& r, GLenum mode, std::size_t firstFloat, std::size_t floats) {
    if (floats == 0) {
        return;
    }
    addDrawEntry(r, Draw{mode, static_cast<GLint>(firstFloat / floatsPerVertex),
                         static_cast<GLsizei>(floats / floatsPerVertex), false, 0});
}

// GL_QUADS as two triangles per quad, 0 1 2 and 0 2 3, in place. The quads are
// rewritten from the last, whose six vertices lie beyond every earlier quad's
// four, each quad read before it is written.
std::size_t quadsAsTriangles(Recording& r, std::size_t start, std::size_t vertices) {
    const std::size_t quads = vertices / 4;
    if (quads == 0 || !reserveFloats(r, quads * 2 * floatsPerVertex)) {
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

// GL_QUAD_STRIP as the triangles that Mesa draws of it: the quad of the
// vertices a, b, c, d (2k to 2k + 3) as a b d and c a d, split along a-d and
// in that order, as Mesa's llvmpipe takes a quad strip apart. A triangle strip
// of the same vertices would split it along b-c; where the chamfer's cone
// folds over at the axis even the order of a triangle's corners decides which
// of two surfaces at the same depth is seen. The vertices stay as recorded;
// indices pick them, in runs of at most 65 536 vertices.
void addQuadStripDraws(Recording& r, std::size_t start, std::size_t vertices) {
    vertices = vertices < 4 ? 0 : vertices & ~static_cast<std::size_t>(1);
    const std::size_t firstVertex = start / floatsPerVertex;
    constexpr std::size_t run = 65536;
    for (std::size_t from = 0; from + 4 <= vertices;) {
        const std::size_t count = vertices - from < run ? vertices - from : run;
        const std::size_t quads = count / 2 - 1;
        if (!reserveIndices(r, quads * 6)) {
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
        if (!addDrawEntry(r, Draw{GL_TRIANGLES, static_cast<GLint>(firstVertex + from),
                                  static_cast<GLsizei>(quads * 6), true, firstIndex})) {
            return;
        }
        from += count - 2; // the next run begins with the last quad's far side
    }
}

// The primitive's vertices as a mode that WebGL draws, and how many to draw.
GLenum drawableMode(GLenum mode, std::size_t& vertices) {
    switch (mode) {
    case GL_POLYGON: // convex by GL's rules: a fan from the first vertex
        vertices = vertices < 3 ? 0 : vertices;
        return GL_TRIANGLE_FAN;
    default:
        return mode;
    }
}

void endPrimitive(Recording& r) {
    std::size_t vertices = (r.used - primitiveStart) / floatsPerVertex;
    GLenum mode = primitiveMode;
    if (mode == GL_QUADS) {
        vertices = quadsAsTriangles(r, primitiveStart, vertices);
        mode = GL_TRIANGLES;
    } else if (mode == GL_QUAD_STRIP) {
        vertices = vertices < 4 ? 0 : vertices & ~static_cast<std::size_t>(1);
        r.used = primitiveStart + vertices * floatsPerVertex; // what is not drawn is not kept
        addQuadStripDraws(r, primitiveStart, vertices);
        return;
    } else {
        mode = drawableMode(mode, vertices);
    }
    if (r.failed) {
        return;
    }
    r.used = primitiveStart + vertices * floatsPerVertex; // what is not drawn is not kept
    addDraw(r, mode, primitiveStart, vertices * floatsPerVertex);
}

// Uploads bytes into a new buffer object bound to target; 0 when the GL
// refuses the memory.
GLuint uploaded(GLenum target, std::size_t bytes, const void* data) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    } // earlier errors are not this upload's; bounded, as a lost context may keep one
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    const bool stored = glGetError() != GL_OUT_OF_MEMORY;
    glBindBuffer(target, 0);
    if (!stored) {
        noteOutOfMemory(bytes);
        glDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// The recording into a list of its own, its vertices (and indices) in buffer
// objects; the recording is empty again afterwards.
List compiledList(Recording& r) {
    List list{true, 0, 0, nullptr, 0, 0};
    if (!r.failed && r.used > 0) {
        list.buffer = uploaded(GL_ARRAY_BUFFER, r.used * sizeof(GLfloat), r.vertices);
        if (list.buffer != 0 && r.indexCount > 0) {
            list.indexBuffer =
                uploaded(GL_ELEMENT_ARRAY_BUFFER, r.indexCount * sizeof(GLushort), r.indices);
            if (list.indexBuffer == 0) {
                glDeleteBuffers(1, &list.buffer);
                list.buffer = 0;
            }
        }
        if (list.buffer != 0) {
            list.draws = r.draws;
            list.drawCount = r.drawCount;
            list.vertexCount = r.used / floatsPerVertex;
            r.draws = nullptr;
        }
    }
    free(r.vertices);
    free(r.indices);
    free(r.draws);
    r = Recording{};
    return list;
}

// The vertex arrays from vertex first of the list's buffer on.
void pointAt(std::size_t first) {
    const std::uintptr_t at = first * vertexStride;
    glVertexPointer(3, GL_FLOAT, vertexStride, reinterpret_cast<const void*>(at));
    glNormalPointer(GL_FLOAT, vertexStride,
                    reinterpret_cast<const void*>(at + 3 * sizeof(GLfloat)));
}

void drawList(const List& list) {
    if (list.buffer == 0) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, list.buffer);
    if (list.indexBuffer != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list.indexBuffer);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    bool fromZero = false;
    for (std::size_t i = 0; i < list.drawCount; ++i) {
        const Draw& d = list.draws[i];
        if (d.indexed) {
            pointAt(static_cast<std::size_t>(d.first));
            fromZero = false;
            glDrawElements(d.mode, d.count, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(d.firstIndex * sizeof(GLushort)));
        } else {
            if (!fromZero) {
                pointAt(0);
                fromZero = true;
            }
            glDrawArrays(d.mode, d.first, d.count);
        }
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (list.indexBuffer != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void releaseList(List& list) {
    if (list.buffer != 0) {
        glDeleteBuffers(1, &list.buffer);
    }
    if (list.indexBuffer != 0) {
        glDeleteBuffers(1, &list.indexBuffer);
    }
    free(list.draws);
    list = List{false, 0, 0, nullptr, 0, 0};
}

} // namespace

GLuint bufferedGenLists(GLsizei range) {
    if (range <= 0) {
        return 0;
    }
    const std::size_t count = listCount + static_cast<std::size_t>(range);
    void* grown = realloc(lists, count * sizeof(List));
    if (grown == nullptr) {
        noteOutOfMemory(count * sizeof(List));
        return 0;
    }
    lists = static_cast<List*>(grown);
    for (std::size_t i = listCount; i < count; ++i) {
        lists[i] = List{false, 0, 0, nullptr, 0, 0};
    }
    const GLuint first = static_cast<GLuint>(listCount + 1);
    listCount = count;
    return first;
}

void bufferedNewList(GLuint list, GLenum mode) {
    if (list == 0 || list > listCount || openList != 0) {
        return; // GL's invalid value and invalid operation: nothing happens
    }
    openList = list;
    executeOnEnd = mode == GL_COMPILE_AND_EXECUTE;
    recording = Recording{};
}

void bufferedEndList() {
    if (openList == 0) {
        return;
    }
    if (inPrimitive) {
        endPrimitive(recording);
        inPrimitive = false;
    }
    List& list = lists[openList - 1];
    releaseList(list);
    list = compiledList(recording);
    const GLuint compiled = openList;
    openList = 0;
    if (executeOnEnd) {
        bufferedCallList(compiled);
    }
}

void bufferedCallList(GLuint list) {
    if (list == 0 || list > listCount || openList != 0) {
        return; // calls inside a list are not recorded: nothing here needs them
    }
    drawList(lists[list - 1]);
}

void bufferedBegin(GLenum mode) {
    if (inPrimitive) {
        return;
    }
    inPrimitive = true;
    primitiveMode = mode;
    primitiveStart = recording.used;
}

void bufferedEnd() {
    if (!inPrimitive) {
        return;
    }
    inPrimitive = false;
    endPrimitive(recording);
    if (openList == 0) { // immediate mode: draw it now
        List once = compiledList(recording);
        drawList(once);
        releaseList(once);
    }
}

void bufferedNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    currentNormal[0] = x;
    currentNormal[1] = y;
    currentNormal[2] = z;
}

void bufferedVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!inPrimitive || !reserveFloats(recording, floatsPerVertex)) {
        return;
    }
    GLfloat* v = recording.vertices + recording.used;
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = currentNormal[0];
    v[4] = currentNormal[1];
    v[5] = currentNormal[2];
    recording.used += floatsPerVertex;
}

void bufferedColor3f(GLfloat, GLfloat, GLfloat) {}

void bufferedEdgeFlag(GLboolean) {}

std::size_t bufferedVertexCount() {
    std::size_t total = 0;
    for (std::size_t i = 0; i < listCount; ++i) {
        total += lists[i].vertexCount;
    }
    return total;
}

bool recordingRanOutOfMemory() {
    return outOfMemory;
}
