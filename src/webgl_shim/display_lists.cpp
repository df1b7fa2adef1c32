// The GL side of the web build's display lists: a capture (list_capture.h)
// uploaded into buffer objects at glEndList, and drawn from them at
// glCallList.

// Buffer objects are GL 1.5; a native libGL declares them only on request.
#define GL_GLEXT_PROTOTYPES 1
#include "webgl_shim/display_lists.h"
#include "webgl_shim/list_capture.h"

#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr GLsizei vertexStride = floatsPerVertex * sizeof(GLfloat);

// A list keeps what it captured beside its buffer objects, so that a context
// that loses them (WebGL's, when the browser takes it back) can be given them
// again without the list being compiled anew.
struct List {
    bool compiled;
    GLuint buffer;      // 0 when the list holds no vertex
    GLuint indexBuffer; // 0 when no draw of it is indexed
    Draw* draws;
    std::size_t drawCount;
    GLfloat* vertices; // what buffer holds
    std::size_t vertexFloats;
    GLushort* indices; // what indexBuffer holds
    std::size_t indexCount;
};

constexpr List emptyList{false, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0};

// Everything the shim keeps between calls.
struct Shim {
    List* lists; // by name: name n is lists[n - 1]
    std::size_t listCount;
    std::size_t listCapacity;
    Capture capture;   // a list between glNewList and glEndList, or one primitive
    GLuint openList;   // 0 outside glNewList ... glEndList
    bool executeOnEnd; // GL_COMPILE_AND_EXECUTE
    GLfloat normal[3]; // GL's current normal
    bool outOfMemory;  // the note has gone to stderr
};

Shim shim{nullptr, 0, 0, Capture{}, 0, false, {0.0f, 0.0f, 1.0f}, false};

// One note for the whole run: the shaft's picture stays empty.
void noteOutOfMemory(std::size_t bytes) {
    if (!shim.outOfMemory) {
        fprintf(stderr,
                "Za model gredi ni dovolj pomnilnika (zmanjkalo ga je pri %zu MiB); "
                "slika ostane prazna.\n",
                (bytes + (1 << 20) - 1) >> 20);
    }
    shim.outOfMemory = true;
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

// Gives the list's kept vertices (and indices) buffer objects of the current
// context; false, with no buffer left, when the GL refuses the memory.
bool uploadList(List& list) {
    list.buffer = uploaded(GL_ARRAY_BUFFER, list.vertexFloats * sizeof(GLfloat), list.vertices);
    if (list.buffer != 0 && list.indexCount > 0) {
        list.indexBuffer =
            uploaded(GL_ELEMENT_ARRAY_BUFFER, list.indexCount * sizeof(GLushort), list.indices);
        if (list.indexBuffer == 0) {
            glDeleteBuffers(1, &list.buffer);
            list.buffer = 0;
        }
    }
    return list.buffer != 0;
}

// The capture into a list of its own, its vertices (and indices) in buffer
// objects and kept; the capture is empty again afterwards.
List compiledList(Capture& r) {
    List list = emptyList;
    list.compiled = true;
    if (r.failed) {
        noteOutOfMemory(r.refusedBytes);
    } else if (r.used > 0) {
        list.vertices = r.vertices;
        list.vertexFloats = r.used;
        list.indices = r.indices;
        list.indexCount = r.indexCount;
        if (uploadList(list)) {
            list.draws = r.draws;
            list.drawCount = r.drawCount;
            r.draws = nullptr;
            r.vertices = nullptr;
            r.indices = nullptr;
        } else {
            list.vertices = nullptr;
            list.indices = nullptr;
            list.indexCount = 0;
            list.vertexFloats = 0;
        }
    }
    clearCapture(r);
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
    free(list.vertices);
    free(list.indices);
    list = emptyList;
}

bool isListName(GLuint list) {
    return list != 0 && list <= shim.listCount;
}

} // namespace

GLuint shimGenLists(GLsizei range) {
    if (range <= 0) {
        return 0;
    }
    const std::size_t count = shim.listCount + static_cast<std::size_t>(range);
    std::size_t refusedBytes = 0;
    if (!growArray(shim.lists, shim.listCapacity, count, refusedBytes)) {
        noteOutOfMemory(refusedBytes);
        return 0;
    }
    for (std::size_t i = shim.listCount; i < count; ++i) {
        shim.lists[i] = emptyList;
    }
    const GLuint first = static_cast<GLuint>(shim.listCount + 1);
    shim.listCount = count;
    return first;
}

void shimNewList(GLuint list, GLenum mode) {
    if (!isListName(list) || shim.openList != 0 || shim.capture.inPrimitive) {
        return; // GL's invalid value and invalid operation: nothing happens
    }
    shim.openList = list;
    shim.executeOnEnd = mode == GL_COMPILE_AND_EXECUTE;
}

void shimEndList() {
    if (shim.openList == 0) {
        return;
    }
    endPrimitive(shim.capture); // a primitive left open ends with the list
    List& list = shim.lists[shim.openList - 1];
    releaseList(list);
    list = compiledList(shim.capture);
    const GLuint compiled = shim.openList;
    shim.openList = 0;
    if (shim.executeOnEnd) {
        shimCallList(compiled);
    }
}

void shimCallList(GLuint list) {
    if (!isListName(list) || shim.openList != 0) {
        return; // calls inside a list are not captured: nothing here needs them
    }
    drawList(shim.lists[list - 1]);
}

void shimBegin(GLenum mode) {
    beginPrimitive(shim.capture, mode);
}

void shimEnd() {
    if (endPrimitive(shim.capture) && shim.openList == 0) { // immediate mode: draw it now
        List once = compiledList(shim.capture);
        drawList(once);
        releaseList(once);
    }
}

void shimNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    shim.normal[0] = x;
    shim.normal[1] = y;
    shim.normal[2] = z;
}

void shimVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    captureVertex(shim.capture, x, y, z, shim.normal);
}

void shimColor3f(GLfloat, GLfloat, GLfloat) {}

void shimEdgeFlag(GLboolean) {}

void shimRestoreLists() {
    for (std::size_t i = 0; i < shim.listCount; ++i) {
        List& list = shim.lists[i];
        list.buffer = 0; // the context that held them is gone
        list.indexBuffer = 0;
        if (list.vertices != nullptr) {
            uploadList(list); // refused, it draws nothing, as a list that ran out of memory
        }
    }
}

bool shimRanOutOfMemory() {
    return shim.outOfMemory;
}
