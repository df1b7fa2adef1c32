// The GL side of the web build's display lists: a capture (list_capture.h)
// uploaded into buffer objects part by part while the list is compiled, and
// drawn from them at glCallList.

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

// A part of a list (list_capture.h): its vertices, and the indices of its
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
// compiled again (shimForgetBuffers).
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

// Everything the shim keeps between calls.
struct Shim {
    List* lists; // by name: name n is lists[n - 1]
    std::size_t listCount;
    std::size_t listCapacity;
    Capture capture;   // a list between glNewList and glEndList, or one primitive
    List building;     // the parts of what is captured, uploaded so far
    GLuint openList;   // 0 outside glNewList ... glEndList
    bool executeOnEnd; // GL_COMPILE_AND_EXECUTE
    GLfloat normal[3]; // GL's current normal
    bool outOfMemory;  // the note has gone to stderr
};

Shim shim{nullptr, 0, 0, Capture{}, listBeingBuilt, 0, false, {0.0f, 0.0f, 1.0f}, false};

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

// What the capture holds now, uploaded as the next part of the list being
// built; the part takes the capture's draws, and its vertex and index
// arrays stay for the next part. A part that cannot be kept leaves the list
// incomplete.
void addPart(List& building, Capture& r) {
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

// A part's worth captured: uploaded, and the capture goes on in a new part
// (an open quad strip from its last two vertices).
void cutIfFull() {
    Capture& r = shim.capture;
    if (!partIsFull(r)) {
        return;
    }
    GLfloat carried[2][floatsPerVertex];
    const bool stripOpen = endPart(r, carried);
    addPart(shim.building, r);
    startNextPart(r, stripOpen, carried);
}

// The list being built, with its last part, as a list of its own; the
// capture is empty again and a new list is begun. A list that ran out of
// memory, or of which a part could not be uploaded, draws nothing: a shaft
// with a part missing would be worse than none.
List finishedList() {
    Capture& r = shim.capture;
    List& building = shim.building;
    if (r.failed) {
        noteOutOfMemory(r.refusedBytes);
        building.complete = false;
    } else {
        addPart(building, r);
    }
    clearCapture(r);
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
    refusedMemory(); // what the GL refused before is not this list's
}

void shimEndList() {
    if (shim.openList == 0) {
        return;
    }
    endPrimitive(shim.capture); // a primitive left open ends with the list
    List& list = shim.lists[shim.openList - 1];
    releaseList(list);
    list = finishedList();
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
    if (shim.openList == 0 && !shim.capture.inPrimitive) {
        refusedMemory(); // as at glNewList, for a primitive drawn at its glEnd
    }
    beginPrimitive(shim.capture, mode);
}

void shimEnd() {
    if (endPrimitive(shim.capture) && shim.openList == 0) { // immediate mode: draw it now
        List once = finishedList();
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
    cutIfFull();
}

void shimColor3f(GLfloat, GLfloat, GLfloat) {}

void shimEdgeFlag(GLboolean) {}

void shimForgetBuffers() {
    for (std::size_t i = 0; i < shim.listCount; ++i) {
        List& list = shim.lists[i];
        for (std::size_t p = 0; p < list.partCount; ++p) {
            free(list.parts[p].draws); // the buffers were the lost context's: nothing to delete
        }
        free(list.parts);
        list.parts = nullptr;
        list.partCount = list.partCapacity = 0;
        list.complete = false;
    }
}

bool shimListDraws(GLuint list) {
    return isListName(list) && shim.lists[list - 1].compiled && shim.lists[list - 1].complete;
}

bool shimRanOutOfMemory() {
    return shim.outOfMemory;
}
