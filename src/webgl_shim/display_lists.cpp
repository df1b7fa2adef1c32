// The GL side of the web build's display lists: a recording (list_recording.h)
// uploaded into buffer objects part by part while the list is compiled, and
// drawn from them at glCallList.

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

// A part of a list (list_recording.h): its vertices, and the indices of its
// indexed draws, in buffer objects of their own.
struct Part {
    GLuint buffer;
    GLuint indexBuffer; // 0 when no draw of it is indexed
    Draw* draws;
    std::size_t drawCount;
};

// A list holds its vertices in buffer objects only, uploaded part by part
// while it is compiled: no copy stays on the CPU side, and no more than a
// part is held there at a time. A context that loses the buffers has the list
// compiled again (bufferedForgetBuffers).
struct List {
    bool compiled;
    bool complete; // every part is in its buffers; else the list draws nothing
    Part* parts;
    std::size_t partCount;
    std::size_t partCapacity;
    std::size_t bytes; // asked of the GL, for the note when it refuses them
};

constexpr List emptyList{false, false, nullptr, 0, 0, 0};
constexpr List listBeingBuilt{true, true, nullptr, 0, 0, 0};

// Everything the layer keeps between calls.
struct Layer {
    List* lists; // by name: name n is lists[n - 1]
    std::size_t listCount;
    std::size_t listCapacity;
    Recording recording; // a list between glNewList and glEndList, or one primitive
    List building;       // the parts of what is recorded, uploaded so far
    GLuint openList;     // 0 outside glNewList ... glEndList
    bool executeOnEnd;   // GL_COMPILE_AND_EXECUTE
    GLfloat normal[3];   // GL's current normal
    bool outOfMemory;    // the note has gone to stderr
};

Layer layer{nullptr, 0, 0, Recording{}, listBeingBuilt, 0, false, {0.0f, 0.0f, 1.0f}, false};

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

// Reads the GL's errors so far: whether one was GL_OUT_OF_MEMORY. Bounded, as
// a lost context may keep one. Each read waits for the GPU (in a browser, a
// round trip to its GPU process), so it is done before and after a list's
// uploads, not at each part.
bool refusedMemory() {
    bool refused = false;
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        refused = refused || error == GL_OUT_OF_MEMORY;
    }
    return refused;
}

// Uploads bytes into a new buffer object bound to target; 0 where the GL
// gives no buffer (a lost context).
GLuint uploaded(GLenum target, std::size_t bytes, const void* data) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    if (buffer == 0) {
        return 0;
    }
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    return buffer;
}

void deleteBuffers(const Part& part) {
    const GLuint buffers[2] = {part.buffer, part.indexBuffer};
    glDeleteBuffers(2, buffers); // 0 is ignored
}

// Frees the list's parts and deletes their buffers; it stays compiled.
void releaseParts(List& list) {
    for (std::size_t i = 0; i < list.partCount; ++i) {
        deleteBuffers(list.parts[i]);
        free(list.parts[i].draws);
    }
    free(list.parts);
    list.parts = nullptr;
    list.partCount = list.partCapacity = 0;
}

// What the recording holds now, uploaded as the next part of the list being
// built; the part takes the recording's draws, and its vertex and index
// arrays stay for the next part. A part that cannot be kept leaves the list
// incomplete.
void addPart(List& building, Recording& r) {
    if (r.failed || r.drawCount == 0) {
        return;
    }
    Part part{0, 0, nullptr, 0};
    building.bytes += r.used * sizeof(GLfloat) + r.indexCount * sizeof(GLushort);
    part.buffer = uploaded(GL_ARRAY_BUFFER, r.used * sizeof(GLfloat), r.vertices);
    if (r.indexCount > 0) {
        part.indexBuffer =
            uploaded(GL_ELEMENT_ARRAY_BUFFER, r.indexCount * sizeof(GLushort), r.indices);
    }
    std::size_t refusedBytes = 0;
    if (part.buffer == 0 || (r.indexCount > 0 && part.indexBuffer == 0) ||
        !growArray(building.parts, building.partCapacity, building.partCount + 1, refusedBytes)) {
        if (refusedBytes > 0) {
            noteOutOfMemory(refusedBytes);
        }
        deleteBuffers(part);
        building.complete = false;
        return;
    }
    part.draws = r.draws;
    part.drawCount = r.drawCount;
    r.draws = nullptr;
    r.drawCount = r.drawCapacity = 0;
    building.parts[building.partCount++] = part;
}

// A part's worth recorded: uploaded, and the recording goes on in a new part
// (an open quad strip from its last two vertices).
void cutIfFull() {
    Recording& r = layer.recording;
    if (!partIsFull(r)) {
        return;
    }
    GLfloat carried[2][floatsPerVertex];
    const bool stripOpen = endPart(r, carried);
    addPart(layer.building, r);
    startNextPart(r, stripOpen, carried);
}

// The list being built, with its last part, as a list of its own; the
// recording is empty again and a new list is begun. A list that ran out of
// memory, or of which a part could not be uploaded, draws nothing: a shaft
// with a part missing would be worse than none.
List finishedList() {
    Recording& r = layer.recording;
    List& building = layer.building;
    if (r.failed) {
        noteOutOfMemory(r.refusedBytes);
        building.complete = false;
    } else {
        addPart(building, r);
    }
    clearRecording(r);
    if (refusedMemory()) {
        noteOutOfMemory(building.bytes);
        building.complete = false;
    }
    if (!building.complete) {
        releaseParts(building);
    }
    const List list = building;
    building = listBeingBuilt;
    return list;
}

// The vertex arrays from vertex first of the bound buffer on.
void pointAt(std::size_t first) {
    const std::uintptr_t at = first * vertexStride;
    glVertexPointer(3, GL_FLOAT, vertexStride, reinterpret_cast<const void*>(at));
    glNormalPointer(GL_FLOAT, vertexStride,
                    reinterpret_cast<const void*>(at + 3 * sizeof(GLfloat)));
}

void drawPart(const Part& part) {
    glBindBuffer(GL_ARRAY_BUFFER, part.buffer);
    if (part.indexBuffer != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.indexBuffer);
    }
    bool fromZero = false;
    for (std::size_t i = 0; i < part.drawCount; ++i) {
        const Draw& d = part.draws[i];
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
    if (part.indexBuffer != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void drawList(const List& list) {
    if (list.partCount == 0) {
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (std::size_t i = 0; i < list.partCount; ++i) {
        drawPart(list.parts[i]);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void releaseList(List& list) {
    releaseParts(list);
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
    refusedMemory(); // what the GL refused before is not this list's
}

void bufferedEndList() {
    if (layer.openList == 0) {
        return;
    }
    endPrimitive(layer.recording); // a primitive left open ends with the list
    List& list = layer.lists[layer.openList - 1];
    releaseList(list);
    list = finishedList();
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
    if (layer.openList == 0 && !layer.recording.inPrimitive) {
        refusedMemory(); // as at glNewList, for a primitive drawn at its glEnd
    }
    beginPrimitive(layer.recording, mode);
}

void bufferedEnd() {
    if (endPrimitive(layer.recording) && layer.openList == 0) { // immediate mode: draw it now
        List once = finishedList();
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
    cutIfFull();
}

void bufferedColor3f(GLfloat, GLfloat, GLfloat) {}

void bufferedEdgeFlag(GLboolean) {}

void bufferedForgetBuffers() {
    for (std::size_t i = 0; i < layer.listCount; ++i) {
        List& list = layer.lists[i];
        for (std::size_t p = 0; p < list.partCount; ++p) {
            free(list.parts[p].draws); // the buffers were the lost context's: nothing to delete
        }
        free(list.parts);
        list.parts = nullptr;
        list.partCount = list.partCapacity = 0;
        list.complete = false;
    }
}

bool bufferedListDraws(GLuint list) {
    return isListName(list) && layer.lists[list - 1].compiled && layer.lists[list - 1].complete;
}

bool recordingRanOutOfMemory() {
    return layer.outOfMemory;
}
