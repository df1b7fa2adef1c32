// The floor of building the shaft's list: the mesh's GL stream, recorded once
// by the tests' recorder, replayed into a display list in a real Mesa context.
// What BM_CompileShaft (mesh_bench) takes beyond this is the mesh's own work.
//
// The recorder takes over the six GL calls of the mesh in this program, so the
// replay reaches Mesa through the entry points GLUT looks up.

#include "mesh/shaft_strips.h"
#include "support/dimensions.h"
#include "support/gl_recorder.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

GlStreamCalls driver; // Mesa, past the recorder

void BM_CompileRecordedStream(benchmark::State& state) {
    resetGlRecorder(true);
    emitShaftStrips(dimensionsFor(20, 50, 5, static_cast<float>(state.range(0))));
    for (auto _ : state) {
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        replayRecordedCalls(driver);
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
    if (!driverStreamCalls(driver)) {
        fprintf(stderr, "GLUT found no GL entry point for the replay\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
