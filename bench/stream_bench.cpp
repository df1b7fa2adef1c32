// A comparison for building the shaft's list: the mesh's GL stream, kept
// once by the tests' GL stand-in, replayed into a display list in a real Mesa
// context. It is no floor for BM_CompileShaft (mesh_bench): reading millions of
// kept calls from memory can cost as much as the mesh computing them.
//
// The stand-in takes over the six GL calls of the mesh in this program, so the
// replay reaches Mesa through the entry points GLUT looks up.

#include "mesh/shaft_strips.h"
#include "support/dimensions.h"
#include "support/gl_stand_in.h"
#include "support/gl_window.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

GlStreamCalls driver; // Mesa, past the stand-in

void BM_CompileReplayedStream(benchmark::State& state) {
    resetGlStandIn(true);
    emitShaftStrips(dimensionsFor(20, 50, 5, static_cast<float>(state.range(0))));
    for (auto _ : state) {
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        replayCalls(driver);
        glEndList();
        glFinish();
        glDeleteLists(list, 1);
    }
    state.counters["calls"] = static_cast<double>(glCalls.size());
}

BENCHMARK(BM_CompileReplayedStream)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    openGlWindow(&argc, argv, GLUT_DEPTH, "Navojna gred stream bench");
    if (!driverStreamCalls(driver)) {
        fprintf(stderr, "GLUT found no GL entry point for the replay\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
