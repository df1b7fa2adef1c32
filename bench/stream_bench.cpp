// The floor of building the shaft's list: the mesh's GL stream, recorded once
// by the tests' recorder, replayed into a display list in a real Mesa context.
// What BM_CompileShaft (mesh_bench) takes beyond this is the mesh's own work.
//
// The recorder takes over the six GL calls of the mesh in this program, so the
// replay reaches Mesa through entry points that GLUT looks up.

#include "dimensions.h"
#include "gl_recorder.h"
#include "shaft_strips.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct RealGl {
    void (*begin)(GLenum);
    void (*end)();
    void (*edgeFlag)(GLboolean);
    void (*normal3f)(GLfloat, GLfloat, GLfloat);
    void (*color3f)(GLfloat, GLfloat, GLfloat);
    void (*vertex3f)(GLfloat, GLfloat, GLfloat);
} gl;

template <typename Entry> bool lookUp(Entry& entry, const char* name) {
    entry = reinterpret_cast<Entry>(glutGetProcAddress(name));
    return entry != nullptr;
}

void replayRecorded() {
    for (const GlCall& c : glCalls) {
        const auto& v = c.value;
        switch (c.kind) {
        case GlCallKind::Begin:
            gl.begin(c.mode);
            break;
        case GlCallKind::End:
            gl.end();
            break;
        case GlCallKind::EdgeFlag:
            gl.edgeFlag(static_cast<GLboolean>(c.mode));
            break;
        case GlCallKind::Normal:
            gl.normal3f(v[0], v[1], v[2]);
            break;
        case GlCallKind::Color:
            gl.color3f(v[0], v[1], v[2]);
            break;
        case GlCallKind::Vertex:
            gl.vertex3f(v[0], v[1], v[2]);
            break;
        }
    }
}

void BM_CompileRecordedStream(benchmark::State& state) {
    resetGlRecorder(true);
    emitShaftStrips(dimensionsFor(20, 50, 5, static_cast<float>(state.range(0))));
    for (auto _ : state) {
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        replayRecorded();
        glEndList();
        glFinish();
        glDeleteLists(list, 1);
    }
    state.counters["calls"] = static_cast<double>(glCalls.size());
}

BENCHMARK(BM_CompileRecordedStream)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    glutInitWindowSize(500, 500);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH);
    glutCreateWindow("Navojna gred stream bench");
    if (!(lookUp(gl.begin, "glBegin") && lookUp(gl.end, "glEnd") &&
          lookUp(gl.edgeFlag, "glEdgeFlag") && lookUp(gl.normal3f, "glNormal3f") &&
          lookUp(gl.color3f, "glColor3f") && lookUp(gl.vertex3f, "glVertex3f"))) {
        fprintf(stderr, "GLUT found no GL entry point for the replay\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
