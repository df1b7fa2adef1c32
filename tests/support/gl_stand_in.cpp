#include "support/gl_stand_in.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

bool glKeepingCalls = true;
std::vector<GlCall> glCalls;
std::size_t glVertexCount = 0;
bool glAllFinite = true;

void resetGlStandIn(bool keepCalls) {
    glKeepingCalls = keepCalls;
    glCalls.clear();
    glVertexCount = 0;
    glAllFinite = true;
}

namespace {

void keep(GlCallKind kind, GLenum mode, float x, float y, float z) {
    if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(z))) {
        glAllFinite = false;
    }
    if (glKeepingCalls) {
        glCalls.push_back({kind, mode, {x, y, z}});
    }
}

} // namespace

extern "C" {
void glBegin(GLenum mode) {
    keep(GlCallKind::Begin, mode, 0, 0, 0);
}
void glEnd() {
    keep(GlCallKind::End, 0, 0, 0, 0);
}
void glEdgeFlag(GLboolean flag) {
    keep(GlCallKind::EdgeFlag, flag, 0, 0, 0);
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    keep(GlCallKind::Normal, 0, x, y, z);
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    keep(GlCallKind::Color, 0, r, g, b);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    ++glVertexCount;
    keep(GlCallKind::Vertex, 0, x, y, z);
}
}

namespace {

// Reads "normal [colour] vertex" at position i; returns false on a break.
bool readVertex(std::size_t& i, bool coloured, std::array<float, 3>& n, std::array<float, 3>& v) {
    const std::array<float, 3> red{1.0f, 0.0f, 0.0f};
    if (i >= glCalls.size() || glCalls[i].kind != GlCallKind::Normal) {
        return false;
    }
    n = glCalls[i++].value;
    if (coloured) {
        if (i >= glCalls.size() || glCalls[i].kind != GlCallKind::Color ||
            glCalls[i].value != red) {
            return false;
        }
        ++i;
    }
    if (i >= glCalls.size() || glCalls[i].kind != GlCallKind::Vertex) {
        return false;
    }
    v = glCalls[i++].value;
    return true;
}

} // namespace

std::vector<Strip> emittedStrips() {
    std::vector<Strip> strips;
    std::size_t i = 0;
    auto fail = [&](const char* what) {
        ADD_FAILURE() << what << " at call " << i << " (strip " << strips.size() << ")";
        return std::vector<Strip>{};
    };
    while (i < glCalls.size()) {
        if (glCalls[i].kind != GlCallKind::Begin || glCalls[i].mode != GL_QUAD_STRIP) {
            return fail("expected glBegin(GL_QUAD_STRIP)");
        }
        ++i;
        if (strips.empty()) {
            if (i >= glCalls.size() || glCalls[i].kind != GlCallKind::EdgeFlag ||
                glCalls[i].mode != GL_TRUE) {
                return fail("expected glEdgeFlag(GL_TRUE) after the first glBegin");
            }
            ++i;
        }
        Strip strip;
        // The strip's colouring is set by its first pass and must then hold.
        strip.coloured = i + 1 < glCalls.size() && glCalls[i + 1].kind == GlCallKind::Color;
        while (i < glCalls.size() && glCalls[i].kind != GlCallKind::End) {
            Pass pass;
            std::array<float, 3> nb;
            if (!readVertex(i, strip.coloured, pass.n, pass.a) ||
                !readVertex(i, strip.coloured, nb, pass.b)) {
                return fail("broken pass");
            }
            if (nb != pass.n) {
                return fail("different normals before A and B");
            }
            strip.passes.push_back(pass);
        }
        if (i >= glCalls.size()) {
            return fail("strip left open");
        }
        ++i; // its glEnd
        strips.push_back(strip);
    }
    return strips;
}

namespace {

template <typename Entry> bool lookUp(Entry& entry, const char* name) {
    entry = reinterpret_cast<Entry>(glutGetProcAddress(name));
    return entry != nullptr;
}

} // namespace

bool driverStreamCalls(GlStreamCalls& calls) {
    return lookUp(calls.begin, "glBegin") && lookUp(calls.end, "glEnd") &&
           lookUp(calls.edgeFlag, "glEdgeFlag") && lookUp(calls.normal3f, "glNormal3f") &&
           lookUp(calls.color3f, "glColor3f") && lookUp(calls.vertex3f, "glVertex3f");
}

void replayCalls(const GlStreamCalls& calls) {
    for (const GlCall& c : glCalls) {
        const auto& v = c.value;
        switch (c.kind) {
        case GlCallKind::Begin:
            calls.begin(c.mode);
            break;
        case GlCallKind::End:
            calls.end();
            break;
        case GlCallKind::EdgeFlag:
            calls.edgeFlag(static_cast<GLboolean>(c.mode));
            break;
        case GlCallKind::Normal:
            calls.normal3f(v[0], v[1], v[2]);
            break;
        case GlCallKind::Color:
            calls.color3f(v[0], v[1], v[2]);
            break;
        case GlCallKind::Vertex:
            calls.vertex3f(v[0], v[1], v[2]);
            break;
        }
    }
}
