// Building the shaft into a display list, and drawing it, in a real Mesa
// context. The drawing has its floor beside it, a frame that only clears; the
// building has a comparison beside it in stream_bench, the same GL stream
// replayed from the GL stand-in.

#include "mesh/shaft_strips.h"
#include "support/dimensions.h"
#include "support/gl_window.h"
#include "view/scene.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

ShaftDimensions shaftWithTurns(float turnCount) {
    return dimensionsFor(20, 50, 5, turnCount);
}

void compileInto(void (*emit)()) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    emit();
    glEndList();
    glFinish();
    glDeleteLists(list, 1);
}

ShaftDimensions benchDims;

void BM_CompileShaft(benchmark::State& state) {
    benchDims = shaftWithTurns(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        compileInto([] { emitShaftStrips(benchDims); });
    }
}

BENCHMARK(BM_CompileShaft)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawFrame(benchmark::State& state) {
    benchDims = shaftWithTurns(static_cast<float>(state.range(0)));
    shaftList = glGenLists(1);
    glNewList(shaftList, GL_COMPILE);
    emitShaftStrips(benchDims);
    glEndList();
    reshapeView(glWindowSide, glWindowSide);
    for (auto _ : state) {
        drawScene();
        glFinish();
    }
    glDeleteLists(shaftList, 1);
}

void BM_ClearOnlyFrame(benchmark::State& state) {
    reshapeView(glWindowSide, glWindowSide);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        glFinish();
    }
}

BENCHMARK(BM_DrawFrame)->Arg(5)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    openGlWindow(&argc, argv, GLUT_DEPTH, "Navojna gred bench");
    glutDisplayFunc(drawScene);
    // Lighting, material, depth test, as the program has them; the view fits
    // benchDims from here on.
    benchDims = shaftWithTurns(5);
    initScene(emitShaftStrips, benchDims);
    for (int i = 0; i < 50; ++i) {
        glutMainLoopEvent();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
