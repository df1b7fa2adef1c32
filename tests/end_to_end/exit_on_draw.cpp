// Preloaded into the program by a test (LD_PRELOAD): a failure in the middle
// of the program's run. glFlush, which ends each picture, is passed on to GL's
// own until the process gets SIGUSR1; the next picture then ends the process
// with exit(NAVOJNA_EXIT_ON_DRAW), as a library that fails would, with the
// window open. With NAVOJNA_EXIT_THROUGH_GLUT set, glutExit() comes first, as
// on freeglut's error path: its windows destroyed, its display closed.

#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

namespace {

volatile sig_atomic_t armed = 0;

__attribute__((constructor)) void armOnSigusr1() {
    signal(SIGUSR1, [](int) { armed = 1; });
}

} // namespace

extern "C" void glFlush() {
    static auto glFlushOfGl = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, "glFlush"));
    const char* status = getenv("NAVOJNA_EXIT_ON_DRAW");
    if (armed && status != nullptr) {
        if (getenv("NAVOJNA_EXIT_THROUGH_GLUT") != nullptr) {
            if (auto glutExit = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "glutExit"))) {
                glutExit();
            }
        }
        exit(atoi(status));
    }
    if (glFlushOfGl != nullptr) {
        glFlushOfGl();
    }
}
