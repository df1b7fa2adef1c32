// The web build's WebGL shim in a native GL context: what it captures and draws
// must look as Mesa's own display lists and immediate mode look, and its GLU
// view matrices must be Mesa's GLU's.

// Buffer objects are GL 1.5; a native libGL declares them only on request.
#define GL_GLEXT_PROTOTYPES 1
#include "mesh/shaft_strips.h"
#include "support/dimensions.h"
#include "support/gl_stand_in.h"
#include "support/gl_window.h"
#include "support/picture_checks.h"
#include "view/camera.h"
#include "view/scene.h"
#include "webgl_shim/display_lists.h"
#include "webgl_shim/glu_view.h"
#include "webgl_shim/list_capture.h"

#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int side = glWindowSide;

// Measured here (Mesa llvmpipe 22.3.6): every mode matches Mesa to the level,
// and the shafts but for at most 2 pixels a level apart. With a quad strip's
// quads split along the other diagonal than Mesa's, 3 to 9 % of the shaft's
// pixels and a quarter of the test shape's lie up to 32 levels apart.
constexpr PictureTolerance sameThroughShim{0.0005, 1};

// The GL stand-in takes the mesh's GL calls in this program: the mesh's
// stream is kept once, then replayed into Mesa's list (through the
// driver's own entry points) and into the shim's.
GlStreamCalls driver;
const GlStreamCalls shim = {shimBegin,    shimEnd,     shimEdgeFlag,
                            shimNormal3f, shimColor3f, shimVertex3f};

ShaftDimensions viewed; // the record the view fits

// The program's scene for d: its fixed state and its list, compiled by
// initScene from the mesh's kept stream; then its fitted view at the
// test's size, and the extra transform.
void setUpScene(
    const ShaftDimensions& d, const std::function<void()>& extra = [] {}) {
    viewed = d;
    resetGlStandIn(true);
    emitShaftStrips(d);
    initScene([](const ShaftDimensions&) { replayCalls(driver); }, viewed);
    reshapeView(side, side);
    extra();
}

Picture drawn(const std::function<void()>& draw) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    return readGlPicture(GL_BACK);
}

int backgroundPixels(const Picture& p) {
    int n = 0;
    for (int i = 0; i < p.width * p.height; ++i) {
        n += isBackground(pixelAt(p, i % p.width, i / p.width));
    }
    return n;
}

struct ShaftCase {
    const char* name;
    ShaftDimensions dims;
    std::function<void()> keys; // transforms the keys would have made
};

TEST(DisplayLists, TheShaftThroughTheShimLooksAsThroughMesasList) {
    const ShaftCase cases[] = {
        {"shaft-20-50-5-5", dimensionsFor(20, 50, 5, 5), [] {}},
        {"shaft-24-30-4-3.5", dimensionsFor(24, 30, 4, 3.5f), [] {}},
        {"shaft-20-0-5-0.3", dimensionsFor(20, 0, 5, 0.3f), [] {}},
        // The chamfer through the axis: its cone's quads shrink to slivers.
        {"shaft-3-0-1-5", dimensionsFor(3, 0, 1, 5), [] {}},
        {"shaft-20-50-0-5", dimensionsFor(20, 50, 0, 5), [] {}}, // no pitch
        {"shaft-3-50-5-5", dimensionsFor(3, 50, 5, 5), [] {}},
        {"shaft-20--30-5-5", dimensionsFor(20, -30, 5, 5), [] {}}, // negative lengths
        {"shaft-20--10--5--3", dimensionsFor(20, -10, -5, -3), [] {}},
        {"shaft--20--50--5--3.5", dimensionsFor(-20, -50, -5, -3.5f), [] {}},
        {"turned-and-enlarged", dimensionsFor(20, 50, 5, 5),
         [] {
             glRotatef(10.0f, 1.0f, 0.0f, 0.0f);
             glRotatef(10.0f, 0.0f, 1.0f, 0.0f);
             glScalef(1.1f, 1.1f, 1.1f);
             glTranslatef(1.0f, 0.0f, 0.0f);
         }},
    };
    for (const ShaftCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpScene(c.dims, c.keys);
        const GLuint shimList = shimGenLists(1);
        ASSERT_NE(shimList, 0u);
        shimNewList(shimList, GL_COMPILE);
        replayCalls(shim);
        shimEndList();
        expectNoGlError("the shim's list");

        const Picture mesa = drawn([&] { glCallList(shaftList); });
        const Picture throughShim = drawn([&] { shimCallList(shimList); });
        EXPECT_LT(backgroundPixels(mesa), side * side * 19 / 20) << "the shaft is hardly there";
        EXPECT_TRUE(
            matchesPicture(throughShim, mesa, std::string("shim-") + c.name, sameThroughShim));
        EXPECT_FALSE(shimRanOutOfMemory());
        glDeleteLists(shaftList, 1);
    }
}

// Vertices laid out for mode, each with a normal of its own: two rows for the
// strips, quads of four, a convex ring for a polygon or a fan, anything for
// triangles; a wavy depth and normals that turn along the shape. A strip shows
// the 16 quads from its pair firstShown on; the pairs before and after them
// lie on its two ends, their quads without area.
void shape(GLenum mode, const GlStreamCalls& gl, int vertices, int firstShown = 0) {
    gl.begin(mode);
    for (int i = 0; i < vertices; ++i) {
        double x, y;
        if (mode == GL_QUAD_STRIP || mode == GL_TRIANGLE_STRIP) {
            const int column = std::clamp(i / 2 - firstShown, 0, 16);
            x = -0.4 + (vertices <= 10 ? 0.2 : 0.05) * column;
            y = i % 2 ? 0.3 : -0.3;
        } else if (mode == GL_QUADS) {
            static const double corner[4][2] = {{0, 0}, {0.3, 0}, {0.3, 0.3}, {0, 0.3}};
            x = -0.45 + 0.35 * (i / 4 % 3) + corner[i % 4][0];
            y = -0.4 + 0.4 * (i / 12) + corner[i % 4][1];
        } else {
            const double a = i * 6.2831853 / vertices;
            x = 0.4 * std::cos(a);
            y = 0.4 * std::sin(a);
        }
        // A normal of each vertex's own: a quad split along the other
        // diagonal than Mesa's shades its two halves visibly differently.
        gl.normal3f(static_cast<GLfloat>(std::cos(i * 0.9)),
                    static_cast<GLfloat>(std::sin(i * 0.9)), 0.8f);
        gl.vertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y),
                    static_cast<GLfloat>(0.05 * (i % 3)));
    }
    gl.end();
}

struct ModeCase {
    const char* name;
    GLenum mode;
    int vertices; // odd counts leave a vertex that GL ignores
    int firstShown;
};

void shapeView() {
    glViewport(0, 0, side, side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 0.5, -0.5, 0.5, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(20.0f, 1.0f, 0.0f, 0.0f);
}

// Each mode, in a list and outside one, as Mesa draws it; the program uses
// quad strips only, the rest keep the shim honest for what it accepts.
TEST(DisplayLists, EveryModeInAListAndOutsideOneDrawsAsMesaDrawsIt) {
    const ModeCase cases[] = {
        {"quad strip", GL_QUAD_STRIP, 8, 0},
        {"quad strip, odd count", GL_QUAD_STRIP, 9, 0},
        {"quad strip, too short", GL_QUAD_STRIP, 3, 0},
        // Indices of 16 bits reach 65 536 vertices: the quads where one run
        // of them ends and the next begins (vertices 65 534 to 65 537).
        {"quad strip, two runs of indices", GL_QUAD_STRIP, 140001, 32759},
        // A long list is uploaded in parts: the quads where the first part
        // ends and the next begins.
        {"quad strip, two parts", GL_QUAD_STRIP, static_cast<int>(partVertices) + 40001,
         static_cast<int>(partVertices) / 2 - 8},
        {"quads", GL_QUADS, 8, 0},
        {"quads, two left over", GL_QUADS, 10, 0},
        {"polygon", GL_POLYGON, 8, 0},
        {"triangles", GL_TRIANGLES, 9, 0},
        {"triangle strip", GL_TRIANGLE_STRIP, 8, 0},
        {"triangle fan", GL_TRIANGLE_FAN, 8, 0},
    };
    shapeView();
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture mesa = drawn([&] { shape(c.mode, driver, c.vertices, c.firstShown); });
        const GLuint list = shimGenLists(1);
        shimNewList(list, GL_COMPILE);
        shape(c.mode, shim, c.vertices, c.firstShown);
        shimEndList();
        const Picture listed = drawn([&] { shimCallList(list); });
        const Picture immediate = drawn([&] { shape(c.mode, shim, c.vertices, c.firstShown); });
        if (c.vertices >= 4 || c.mode != GL_QUAD_STRIP) {
            EXPECT_LT(backgroundPixels(mesa), side * side) << "Mesa drew nothing";
        }
        EXPECT_TRUE(
            matchesPicture(listed, mesa, std::string("mode-list-") + c.name, sameThroughShim));
        EXPECT_TRUE(matchesPicture(immediate, mesa, std::string("mode-immediate-") + c.name,
                                   sameThroughShim));
    }
}

TEST(DisplayLists, ListsThatHoldNothingDrawNothing) {
    shapeView();
    const GLuint empty = shimGenLists(1);
    shimNewList(empty, GL_COMPILE);
    shimEndList();
    const GLuint neverCompiled = shimGenLists(1);
    const std::pair<const char*, GLuint> cases[] = {{"list 0", 0},
                                                    {"a name never given", neverCompiled + 1000},
                                                    {"never compiled", neverCompiled},
                                                    {"compiled empty", empty}};
    for (const auto& [name, list] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(backgroundPixels(drawn([&] { shimCallList(list); })), side * side);
    }
    EXPECT_EQ(shimGenLists(0), 0u);
}

TEST(DisplayLists, GenListsGivesConsecutiveFreshNames) {
    const GLuint first = shimGenLists(3);
    const GLuint next = shimGenLists(1);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(next, first + 3);
}

TEST(DisplayLists, ARecompiledListHoldsOnlyItsNewContents) {
    shapeView();
    const GLuint list = shimGenLists(1);
    shimNewList(list, GL_COMPILE);
    shape(GL_QUAD_STRIP, shim, 8);
    shimEndList();
    shimNewList(list, GL_COMPILE);
    shape(GL_TRIANGLES, shim, 3);
    shimEndList();
    const Picture mesa = drawn([&] { shape(GL_TRIANGLES, driver, 3); });
    EXPECT_TRUE(
        matchesPicture(drawn([&] { shimCallList(list); }), mesa, "recompiled", sameThroughShim));
}

// Inside a list, a second glNewList and a glCallList are ignored, as GL refuses
// them; the list goes on capturing into its own contents.
TEST(DisplayLists, ANewListOrACallWhileCompilingChangesNothing) {
    shapeView();
    const GLuint other = shimGenLists(1);
    shimNewList(other, GL_COMPILE);
    shape(GL_QUADS, shim, 4);
    shimEndList();
    const GLuint list = shimGenLists(1);
    shimNewList(list, GL_COMPILE);
    shimNewList(other, GL_COMPILE);
    shimCallList(other);
    shape(GL_QUAD_STRIP, shim, 8);
    shimEndList();
    const Picture mesaOther = drawn([&] { shape(GL_QUADS, driver, 4); });
    const Picture mesaList = drawn([&] { shape(GL_QUAD_STRIP, driver, 8); });
    EXPECT_TRUE(
        matchesPicture(drawn([&] { shimCallList(other); }), mesaOther, "other", sameThroughShim));
    EXPECT_TRUE(
        matchesPicture(drawn([&] { shimCallList(list); }), mesaList, "list", sameThroughShim));
}

// A glNewList between glBegin and glEnd is refused too: the primitive is drawn
// at its glEnd as immediate mode, and the list is never compiled.
GLuint listOpenedInsideAPrimitive = 0;
void beginWithANewList(GLenum mode) {
    shimBegin(mode);
    shimNewList(listOpenedInsideAPrimitive, GL_COMPILE);
}
const GlStreamCalls shimWithANewListInside = {beginWithANewList, shimEnd,     shimEdgeFlag,
                                              shimNormal3f,      shimColor3f, shimVertex3f};

TEST(DisplayLists, ANewListInsideAPrimitiveChangesNothing) {
    shapeView();
    listOpenedInsideAPrimitive = shimGenLists(1);
    const Picture mesa = drawn([&] { shape(GL_TRIANGLES, driver, 3); });
    const Picture immediate = drawn([&] { shape(GL_TRIANGLES, shimWithANewListInside, 3); });
    shimEndList(); // no list is open: nothing to end
    EXPECT_TRUE(matchesPicture(immediate, mesa, "drawn at its end", sameThroughShim));
    EXPECT_EQ(backgroundPixels(drawn([&] { shimCallList(listOpenedInsideAPrimitive); })),
              side * side);
}

TEST(DisplayLists, CompileAndExecuteDrawsAtTheEndOfTheList) {
    shapeView();
    const Picture mesa = drawn([&] { shape(GL_QUAD_STRIP, driver, 8); });
    const GLuint list = shimGenLists(1);
    const Picture executed = drawn([&] {
        shimNewList(list, GL_COMPILE_AND_EXECUTE);
        shape(GL_QUAD_STRIP, shim, 8);
        shimEndList();
    });
    EXPECT_TRUE(matchesPicture(executed, mesa, "executed", sameThroughShim));
    EXPECT_TRUE(
        matchesPicture(drawn([&] { shimCallList(list); }), mesa, "called", sameThroughShim));
}

// A browser may take the WebGL context away and give it back empty. Here the
// shim's buffer objects are deleted behind its back, as the context's loss
// deletes them, and the new context makes a buffer of its own, which may get
// one of the old names. The lists forget their buffers without deleting that
// one, draw nothing and say so; compiled again, as the program compiles its
// shaft again, each draws what it drew before: the shaft (indexed runs) and
// plain triangles.
TEST(DisplayLists, ListsOfALostContextDrawNothingUntilCompiledAgain) {
    setUpScene(dimensionsFor(20, 50, 5, 5));
    const GLuint shaft = shimGenLists(2);
    const GLuint triangles = shaft + 1;
    const auto compileBoth = [&] {
        shimNewList(shaft, GL_COMPILE);
        replayCalls(shim);
        shimEndList();
        shimNewList(triangles, GL_COMPILE);
        shape(GL_TRIANGLES, shim, 9);
        shimEndList();
    };
    compileBoth();
    EXPECT_TRUE(shimListDraws(shaft));
    EXPECT_TRUE(shimListDraws(triangles));
    const Picture shaftBefore = drawn([&] { shimCallList(shaft); });
    shapeView();
    const Picture trianglesBefore = drawn([&] { shimCallList(triangles); });
    EXPECT_LT(backgroundPixels(shaftBefore), side * side * 19 / 20) << "the shaft is hardly there";
    EXPECT_LT(backgroundPixels(trianglesBefore), side * side * 19 / 20)
        << "the shape is hardly there";

    GLint buffers = 0;
    for (GLuint name = 1; name < 4096; ++name) {
        if (glIsBuffer(name)) {
            glDeleteBuffers(1, &name);
            ++buffers;
        }
    }
    EXPECT_GE(buffers, 3) << "the shim's buffers were not where they were looked for";
    GLuint newContexts = 0;
    glGenBuffers(1, &newContexts);
    glBindBuffer(GL_ARRAY_BUFFER, newContexts);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {
    }

    shimForgetBuffers();
    EXPECT_FALSE(shimListDraws(shaft));
    EXPECT_FALSE(shimListDraws(triangles));
    EXPECT_EQ(backgroundPixels(drawn([&] { shimCallList(triangles); })), side * side);
    expectNoGlError("the lists without their buffers");
    EXPECT_TRUE(glIsBuffer(newContexts)) << "a buffer of the new context was deleted";
    glDeleteBuffers(1, &newContexts);

    compileBoth();
    expectNoGlError("the lists compiled again");
    EXPECT_TRUE(shimListDraws(shaft));
    EXPECT_TRUE(shimListDraws(triangles));
    const PictureTolerance same{0.0, 0};
    EXPECT_TRUE(matchesPicture(drawn([&] { shimCallList(triangles); }), trianglesBefore,
                               "restored-triangles", same));
    reshapeView(side, side);
    EXPECT_TRUE(
        matchesPicture(drawn([&] { shimCallList(shaft); }), shaftBefore, "restored-shaft", same));
    glDeleteLists(shaftList, 1);
}

// A list never compiled does not draw; one of nothing draws (nothing), as
// it should.
TEST(DisplayLists, AListOfNothingDrawsAndANameNeverCompiledDoesNot) {
    const GLuint list = shimGenLists(2);
    EXPECT_FALSE(shimListDraws(list));
    EXPECT_FALSE(shimListDraws(0));
    shimNewList(list + 1, GL_COMPILE);
    shimEndList();
    EXPECT_TRUE(shimListDraws(list + 1));
}

// The capture alone, without GL: which vertices it keeps of a primitive and
// the draws it makes of them.
struct CapturedDraw {
    GLenum mode;
    GLint first;
    GLsizei count;
    bool indexed;
};

struct CaptureCase {
    const char* name;
    GLenum mode;
    int vertices;
    std::size_t kept; // vertices
    std::vector<CapturedDraw> draws;
};

TEST(ListCapture, KeepsWhatEachModeDrawsAsDrawsWebGlKnows) {
    const CaptureCase cases[] = {
        {"quad strip", GL_QUAD_STRIP, 8, 8, {{GL_TRIANGLES, 0, 18, true}}},
        {"quad strip, odd count", GL_QUAD_STRIP, 9, 8, {{GL_TRIANGLES, 0, 18, true}}},
        {"quad strip, too short", GL_QUAD_STRIP, 3, 0, {}},
        // Runs of at most 65 536 vertices, each beginning at the last quad's far
        // side of the one before.
        {"quad strip, three runs",
         GL_QUAD_STRIP,
         140001,
         140000,
         {{GL_TRIANGLES, 0, 32767 * 6, true},
          {GL_TRIANGLES, 65534, 32767 * 6, true},
          {GL_TRIANGLES, 131068, (8932 / 2 - 1) * 6, true}}},
        {"quads, two left over", GL_QUADS, 10, 12, {{GL_TRIANGLES, 0, 12, false}}},
        {"quads, too short", GL_QUADS, 3, 0, {}},
        {"polygon", GL_POLYGON, 5, 5, {{GL_TRIANGLE_FAN, 0, 5, false}}},
        {"polygon, too short", GL_POLYGON, 2, 0, {}},
        {"triangles", GL_TRIANGLES, 7, 7, {{GL_TRIANGLES, 0, 7, false}}},
        {"no vertex", GL_TRIANGLE_STRIP, 0, 0, {}},
    };
    const GLfloat normal[3] = {0.0f, 0.0f, 1.0f};
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Capture r{};
        captureVertex(r, 9.0f, 9.0f, 9.0f, normal); // outside a primitive: not kept
        beginPrimitive(r, c.mode);
        for (int i = 0; i < c.vertices; ++i) {
            captureVertex(r, static_cast<GLfloat>(i), 0.0f, 0.0f, normal);
        }
        EXPECT_TRUE(endPrimitive(r));
        EXPECT_FALSE(endPrimitive(r)) << "a second glEnd";
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.used, c.kept * floatsPerVertex);
        ASSERT_EQ(r.drawCount, c.draws.size());
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(r.draws[i].mode, c.draws[i].mode) << "draw " << i;
            EXPECT_EQ(r.draws[i].first, c.draws[i].first) << "draw " << i;
            EXPECT_EQ(r.draws[i].count, c.draws[i].count) << "draw " << i;
            EXPECT_EQ(r.draws[i].indexed, c.draws[i].indexed) << "draw " << i;
        }
        clearCapture(r);
    }
}

// The triangles that r's draws make, each as the numbers of its vertices
// (which the vertices carry in x).
void addTriangles(const Capture& r, std::vector<std::array<GLfloat, 3>>& triangles) {
    for (std::size_t i = 0; i < r.drawCount; ++i) {
        const Draw& d = r.draws[i];
        ASSERT_EQ(d.mode, static_cast<GLenum>(GL_TRIANGLES));
        for (GLsizei k = 0; k + 2 < d.count; k += 3) {
            std::array<GLfloat, 3> corners{};
            for (int c = 0; c < 3; ++c) {
                const std::size_t at = d.indexed ? r.indices[d.firstIndex + k + c] : k + c;
                corners[c] = r.vertices[(d.first + at) * floatsPerVertex];
            }
            triangles.push_back(corners);
        }
    }
}

// A long quad strip captured in parts, as the shim cuts it, gives the same
// triangles in the same order as in one piece: each part goes on from the
// last two vertices of the one before, and none holds much more than a
// part's vertices. Only a quad strip is cut inside; another primitive waits
// for its end.
TEST(ListCapture, AStripCutIntoPartsDrawsTheSameTrianglesAsInOnePiece) {
    const GLfloat normal[3] = {0.0f, 0.0f, 1.0f};
    const std::size_t vertices = 2 * partVertices + 12345;
    std::vector<std::array<GLfloat, 3>> whole, cut;
    Capture r{};
    beginPrimitive(r, GL_QUAD_STRIP);
    for (std::size_t i = 0; i < vertices; ++i) {
        captureVertex(r, static_cast<GLfloat>(i), 0.0f, 0.0f, normal);
    }
    endPrimitive(r);
    addTriangles(r, whole);
    clearCapture(r);
    ASSERT_EQ(whole.size(), (vertices / 2 - 1) * 2);

    int parts = 0;
    beginPrimitive(r, GL_QUAD_STRIP);
    for (std::size_t i = 0; i < vertices; ++i) {
        captureVertex(r, static_cast<GLfloat>(i), 0.0f, 0.0f, normal);
        if (partIsFull(r)) {
            GLfloat carried[2][floatsPerVertex];
            const bool stripOpen = endPart(r, carried);
            EXPECT_TRUE(stripOpen);
            EXPECT_LE(r.used, (partVertices + 2) * floatsPerVertex);
            addTriangles(r, cut);
            free(r.draws); // the part's, as the shim's part takes them
            r.draws = nullptr;
            r.drawCount = r.drawCapacity = 0;
            startNextPart(r, stripOpen, carried);
            ++parts;
        }
    }
    endPrimitive(r);
    addTriangles(r, cut);
    clearCapture(r);
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(cut, whole);

    beginPrimitive(r, GL_TRIANGLES);
    for (std::size_t i = 0; i < partVertices + 3; ++i) {
        captureVertex(r, 0.0f, 0.0f, 0.0f, normal);
        ASSERT_FALSE(partIsFull(r)) << "a primitive other than a quad strip cut at " << i;
    }
    endPrimitive(r);
    EXPECT_TRUE(partIsFull(r)) << "a full capture outside a primitive";
    clearCapture(r);
}

TEST(ListCapture, ARefusedGrowthLeavesTheArrayAsItWas) {
    GLfloat* items = nullptr;
    std::size_t capacity = 0, refused = 0;
    ASSERT_TRUE(growArray(items, capacity, 10, refused));
    EXPECT_GE(capacity, 10u);
    items[9] = 7.0f;
    const std::size_t before = capacity;
    // More than a size_t counts in bytes: refused before any allocation.
    EXPECT_FALSE(growArray(items, capacity, SIZE_MAX / 2, refused));
    EXPECT_EQ(refused, SIZE_MAX);
    EXPECT_EQ(capacity, before);
    EXPECT_TRUE(growArray(items, capacity, capacity, refused)) << "no growth is needed";
#if !defined(__SANITIZE_ADDRESS__) // which ends the process at an allocation this large
    // As much as the address space: refused by realloc.
    const std::size_t tooMany = SIZE_MAX / sizeof(GLfloat) / 2;
    EXPECT_FALSE(growArray(items, capacity, tooMany, refused));
    EXPECT_EQ(refused, tooMany * sizeof(GLfloat));
    EXPECT_EQ(capacity, before);
#endif
    EXPECT_EQ(items[9], 7.0f);
    free(items);
}

Mat4 matrixAfter(GLenum mode, const std::function<void()>& multiply) {
    glMatrixMode(mode);
    glLoadIdentity();
    glRotatef(30.0f, 1.0f, 2.0f, 3.0f); // something to multiply, not to replace
    glScalef(2.0f, 0.5f, 1.5f);
    multiply();
    const Mat4 m =
        currentMatrix(mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return m;
}

// GLU works in double precision, the shim in single.
void expectSameMatrix(const Mat4& got, const Mat4& want, const std::string& what) {
    expectMatrixNear(got, want, 1e-5, what, 1e-5);
}

struct LookAtCase {
    double eye[3], center[3], up[3];
};

TEST(GluView, LookAtMultipliesAsMesasGluDoes) {
    const LookAtCase cases[] = {
        {{-1, 1, -1}, {0, 0, 0}, {0, 1, 0}}, // the program's camera
        {{3, -2, 5}, {1, 1, 1}, {0, 0, 1}},
        {{0, 0, 10}, {0, 0, 0}, {0, 2, 0}}, // up not of unit length
    };
    for (const LookAtCase& c : cases) {
        const std::string what = "eye " + std::to_string(c.eye[0]);
        const auto want = matrixAfter(GL_MODELVIEW, [&] {
            gluLookAt(c.eye[0], c.eye[1], c.eye[2], c.center[0], c.center[1], c.center[2], c.up[0],
                      c.up[1], c.up[2]);
        });
        const auto got = matrixAfter(GL_MODELVIEW, [&] {
            multiplyLookAt(c.eye[0], c.eye[1], c.eye[2], c.center[0], c.center[1], c.center[2],
                           c.up[0], c.up[1], c.up[2]);
        });
        expectSameMatrix(got, want, what);
    }
}

struct PerspectiveCase {
    double fovy, aspect, zNear, zFar;
};

TEST(GluView, PerspectiveMultipliesAsMesasGluDoes) {
    const PerspectiveCase cases[] = {
        {30, 1, 1, 100},                          // the program's square window
        {30, 500.0 / 300, 1, 100},                // a wide one
        {30, 0.6, 1, 100},                        // a tall one
        {90, 2, 0.1, 10},          {30, 1, 5, 5}, // no depth: GLU changes nothing
        {30, 0, 1, 100},                          // no aspect: GLU changes nothing
    };
    for (const PerspectiveCase& c : cases) {
        const std::string what = "aspect " + std::to_string(c.aspect);
        const auto want =
            matrixAfter(GL_PROJECTION, [&] { gluPerspective(c.fovy, c.aspect, c.zNear, c.zFar); });
        const auto got = matrixAfter(
            GL_PROJECTION, [&] { multiplyPerspective(c.fovy, c.aspect, c.zNear, c.zFar); });
        expectSameMatrix(got, want, what);
    }
}

} // namespace

// One GLUT window for every test: double-buffered, so that each picture is
// read from the back buffer whether or not the window is on screen.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS(); // listing needs no display
    }
    openGlWindow(&argc, argv, GLUT_DOUBLE | GLUT_DEPTH, "display lists test");
    if (!driverStreamCalls(driver)) {
        fprintf(stderr, "GLUT found no GL entry point for the replay\n");
        return 1;
    }
    setUpScene(dimensionsFor(20, 50, 5, 5));
    return RUN_ALL_TESTS();
}
