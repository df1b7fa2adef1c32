// The GL side of the web build's display lists: a recording (list_recording.h)
// uploaded into buffer objects at glEndList, and drawn from them at
// glCallList.

// Buffer objects are GL 1.5; a native libGL declares them only on request.
#define GL_GLEXT_PROTOTYPES 1
#include "webgl_shim/display_lists.h"
#include "webgl_shim/list_recording.h"

#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr GLsizei vertexStride = floatsPerVertex * sizeof(GLfloat);

// A list holds its vertices in buffer objects only: no copy stays on the
// CPU side, where the largest shafts' would cost a fifth more of the heap. A
// context that loses the buffers has the list compiled again
// (bufferedForgetBuffers).
struct List {
    bool compiled;
    bool empty;         // nothing was recorded: it draws nothing, as it should
    GLuint buffer;      // 0 when the list holds no vertex
    GLuint indexBuffer; // 0 when no draw of it is indexed
    Draw* draws;
    std::size_t drawCount;
};

constexpr List emptyList{false, false, 0, 0, nullptr, 0};

// Everything the layer keeps between calls.
struct Layer {
    List* lists; // by name: name n is lists[n - 1]
    std::size_t listCount;
    std::size_t listCapacity;
    Recording recording; // a list between glNewList and glEndList, or one primitive
    GLuint openList;     // 0 outside glNewList ... glEndList
    bool executeOnEnd;   // GL_COMPILE_AND_EXECUTE
    GLfloat normal[3];   // GL's current normal
    bool outOfMemory;    // the note has gone to stderr
};

Layer layer{nullptr, 0, 0, Recording{}, 0, false, {0.0f, 0.0f, 1.0f}, false};

// One note for the whole run: the shaft's picture stays empty.
void noteOutOfMemory(std::size_t bytes) {
    if (!layer.outOfMemory) {
        fprintf(stderr,
                "Za model gredi ni dovolj pomnilnika (zmanjkalo ga je pri %zu MiB); "
                "slika ostane prazna.\n",
                (bytes + (1 << 20) - 1) >> 20);
    }
    layer.outOfMemory = true;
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
// objects; the recording is empty again afterwards. Where the GL refuses the
// memory the list draws nothing.
List compiledList(Recording& r) {
    List list = emptyList;
    list.compiled = true;
    list.empty = !r.failed && r.used == 0;
    if (r.failed) {
        noteOutOfMemory(r.refusedBytes);
    } else if (r.used > 0) {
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
            r.draws = nullptr;
        }
    }
    clearRecording(r);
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
    list = emptyList;
}

bool isListName(GLuint list) {
    return list != 0 && list <= layer.listCount;
}

} // namespace

GLuint bufferedGenLists(GLsizei range) {
    if (range <= 0) {
        return 0;
    }
    const std::size_t count = layer.listCount + static_cast<std::size_t>(range);
    std::size_t refusedBytes = 0;
    if (!growArray(layer.lists, layer.listCapacity, count, refusedBytes)) {
        noteOutOfMemory(refusedBytes);
        return 0;
    }
    for (std::size_t i = layer.listCount; i < count; ++i) {
        layer.lists[i] = emptyList;
    }
    const GLuint first = static_cast<GLuint>(layer.listCount + 1);
    layer.listCount = count;
    return first;
}

void bufferedNewList(GLuint list, GLenum mode) {
    if (!isListName(list) || layer.openList != 0 || layer.recording.inPrimitive) {
        return; // GL's invalid value and invalid operation: nothing happens
    }
    layer.openList = list;
    layer.executeOnEnd = mode == GL_COMPILE_AND_EXECUTE;
}

void bufferedEndList() {
    if (layer.openList == 0) {
        return;
    }
    endPrimitive(layer.recording); // a primitive left open ends with the list
    List& list = layer.lists[layer.openList - 1];
    releaseList(list);
    list = compiledList(layer.recording);
    const GLuint compiled = layer.openList;
    layer.openList = 0;
    if (layer.executeOnEnd) {
        bufferedCallList(compiled);
    }
}

void bufferedCallList(GLuint list) {
    if (!isListName(list) || layer.openList != 0) {
        return; // calls inside a list are not recorded: nothing here needs them
    }
    drawList(layer.lists[list - 1]);
}

void bufferedBegin(GLenum mode) {
    beginPrimitive(layer.recording, mode);
}

void bufferedEnd() {
    if (endPrimitive(layer.recording) && layer.openList == 0) { // immediate mode: draw it now
        List once = compiledList(layer.recording);
        drawList(once);
        releaseList(once);
    }
}

void bufferedNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    layer.normal[0] = x;
    layer.normal[1] = y;
    layer.normal[2] = z;
}

void bufferedVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    recordVertex(layer.recording, x, y, z, layer.normal);
}

void bufferedColor3f(GLfloat, GLfloat, GLfloat) {}

void bufferedEdgeFlag(GLboolean) {}

void bufferedForgetBuffers() {
    for (std::size_t i = 0; i < layer.listCount; ++i) {
        List& list = layer.lists[i];
        list.buffer = 0; // the context that held them is gone: nothing to delete
        list.indexBuffer = 0;
        free(list.draws);
        list.draws = nullptr;
        list.drawCount = 0;
    }
}

bool bufferedListDraws(GLuint list) {
    if (!isListName(list)) {
        return false;
    }
    const List& l = layer.lists[list - 1];
    return l.compiled && (l.empty || l.buffer != 0);
}

bool recordingRanOutOfMemory() {
    return layer.outOfMemory;
}
