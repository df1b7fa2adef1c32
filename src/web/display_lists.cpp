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

struct Draw {
    GLenum mode;
    GLint first;
    GLsizei count;
};

struct List {
    bool compiled;
    GLuint buffer; // 0 when the list holds no vertex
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
    r.vertices = nullptr;
    r.used = r.capacity = 0;
    r.failed = true;
}

// Room for at least floats more floats; grows by half so that a long strip
// costs few copies.
bool reserveFloats(Recording& r, std::size_t floats) {
    if (r.failed) {
        return false;
    }
    if (r.used + floats <= r.capacity) {
        return true;
    }
    std::size_t capacity = r.capacity < 4096 ? 4096 : r.capacity + r.capacity / 2;
    if (capacity < r.used + floats) {
        capacity = r.used + floats;
    }
    void* grown = realloc(r.vertices, capacity * sizeof(GLfloat));
    if (grown == nullptr) {
        fail(r, capacity * sizeof(GLfloat));
        return false;
    }
    r.vertices = static_cast<GLfloat*>(grown);
    r.capacity = capacity;
    return true;
}

void addDraw(Recording& r, GLenum mode, std::size_t firstFloat, std::size_t floats) {
    if (floats == 0) {
        return;
    }
    if (r.drawCount == r.drawCapacity) {
        const std::size_t capacity = r.drawCapacity == 0 ? 16 : 2 * r.drawCapacity;
        void* grown = realloc(r.draws, capacity * sizeof(Draw));
        if (grown == nullptr) {
            fail(r, capacity * sizeof(Draw));
            return;
        }
        r.draws = static_cast<Draw*>(grown);
        r.drawCapacity = capacity;
    }
    r.draws[r.drawCount++] = Draw{mode, static_cast<GLint>(firstFloat / floatsPerVertex),
                                  static_cast<GLsizei>(floats / floatsPerVertex)};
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

// The primitive's vertices as a mode that WebGL draws, and how many to draw.
GLenum drawableMode(GLenum mode, std::size_t& vertices) {
    switch (mode) {
    case GL_QUAD_STRIP: // a quad per new pair: the order of a triangle strip
        vertices = vertices < 4 ? 0 : vertices & ~static_cast<std::size_t>(1);
        return GL_TRIANGLE_STRIP;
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
    } else {
        mode = drawableMode(mode, vertices);
    }
    if (r.failed) {
        return;
    }
    r.used = primitiveStart + vertices * floatsPerVertex; // what is not drawn is not kept
    addDraw(r, mode, primitiveStart, vertices * floatsPerVertex);
}

// The recording into a list of its own, its vertices in a buffer object; the
// recording is empty again afterwards.
List compiledList(Recording& r) {
    List list{true, 0, nullptr, 0, 0};
    if (!r.failed && r.used > 0) {
        glGenBuffers(1, &list.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, list.buffer);
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        } // earlier errors are not this upload's; bounded, as a lost context may keep one
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.used * sizeof(GLfloat)), r.vertices,
                     GL_STATIC_DRAW);
        const bool stored = glGetError() != GL_OUT_OF_MEMORY;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (stored) {
            list.draws = r.draws;
            list.drawCount = r.drawCount;
            list.vertexCount = r.used / floatsPerVertex;
            r.draws = nullptr;
        } else {
            noteOutOfMemory(r.used * sizeof(GLfloat));
            glDeleteBuffers(1, &list.buffer);
            list.buffer = 0;
        }
    }
    free(r.vertices);
    free(r.draws);
    r = Recording{};
    return list;
}

void drawList(const List& list) {
    if (list.buffer == 0) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, list.buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, vertexStride, nullptr);
    glNormalPointer(
        GL_FLOAT, vertexStride,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(3 * sizeof(GLfloat))));
    for (std::size_t i = 0; i < list.drawCount; ++i) {
        glDrawArrays(list.draws[i].mode, list.draws[i].first, list.draws[i].count);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void releaseList(List& list) {
    if (list.buffer != 0) {
        glDeleteBuffers(1, &list.buffer);
    }
    free(list.draws);
    list = List{false, 0, nullptr, 0, 0};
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
        lists[i] = List{false, 0, nullptr, 0, 0};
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
