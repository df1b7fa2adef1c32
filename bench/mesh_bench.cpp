// Building the shaft into a display list, and drawing it, in a real Mesa
// context. Each figure has its floor beside it: replaying the same captured GL
// stream into a list, and a frame that only clears.

#include "dimensions.h"
#include "gl_capture.h"
#include "scene.h"
#include "shaft_strips.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

ShaftDimensions shaftWithTurns(float turnCount) {
    return dimensionsFor(20, 50, 5, turnCount);
}

void replayCaptured() {
    for (const CapturedCall& c : capturedCalls) {
        switch (c.kind) {
        case CapturedCall::Begin:
            glBegin(c.mode);
            break;
        case CapturedCall::End:
            glEnd();
            break;
        case CapturedCall::EdgeFlag:
            glEdgeFlag(static_cast<GLboolean>(c.mode));
            break;
        case CapturedCall::Normal:
            glNormal3f(c.x, c.y, c.z);
            break;
        case CapturedCall::Color:
            glColor3f(c.x, c.y, c.z);
            break;
        case CapturedCall::Vertex:
            glVertex3f(c.x, c.y, c.z);
            break;
        }
    }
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

void BM_CompileCapturedStream(benchmark::State& state) {
    capturedCalls.clear();
    captureShaftStrips(shaftWithTurns(static_cast<float>(state.range(0))));
    for (auto _ : state) {
        compileInto(replayCaptured);
    }
    state.counters["calls"] = static_cast<double>(capturedCalls.size());
}

BENCHMARK(BM_CompileShaft)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileCapturedStream)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawFrame(benchmark::State& state) {
    shaftDimensions = shaftWithTurns(static_cast<float>(state.range(0)));
    shaftList = glGenLists(1);
    glNewList(shaftList, GL_COMPILE);
    emitShaftStrips(shaftDimensions);
    glEndList();
    reshapeView(500, 500);
    for (auto _ : state) {
        drawScene();
        glFinish();
    }
    glDeleteLists(shaftList, 1);
}

void BM_ClearOnlyFrame(benchmark::State& state) {
    reshapeView(500, 500);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        glFinish();
    }
}

BENCHMARK(BM_DrawFrame)->Arg(5)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond);

} // namespace

// The bench sets up the scene's GL state itself, without the dialogue.
void buildShaft() {}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    glutInitWindowSize(500, 500);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH);
    glutCreateWindow("Navojna gred bench");
    glutDisplayFunc(drawScene);
    shaftDimensions = shaftWithTurns(5);
    initScene(); // lighting, material, depth test, as the program has them
    for (int i = 0; i < 50; ++i) {
        glutMainLoopEvent();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
