// The program's moments on X (platform/platform.h), on Linux: the standard
// streams, glibc's malloc and the one X connection before glutInit, the
// warm-up while the first answer is awaited, and the window watched once it
// exists.

#include "platform/platform.h"
#include "x11/driver_warm_up.h"
#include "x11/start_up.h"
#include "x11/window_destroyed.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib> // defines __GLIBC__ where the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(NAVOJNA_WARM_UP)
constexpr bool warmUp = true;
#else
constexpr bool warmUp = false; // for bench/measure.sh to measure the program without it
#endif

// glibc's malloc hands out blocks from 128 KiB up by mmap, until a free of
// such a block raises that bound to the block's size (up to 32 MiB), and gives
// the heap's free top back to the system once it exceeds twice the bound.
// Compiling a large shaft's list allocates and frees blocks of half a
// mebibyte by the hundred: by mmap, or from a top given back, each comes as
// fresh pages, which the kernel must fault in and clear; from the heap they
// are used again. Both bounds are set high from the start, so that the blocks
// stay on the heap. Another C library keeps its own ways.
//
// What that brings, measured by bench/measure.sh (bench/README.md: typed
// answers, medians of five, the same program with these two calls and without
// them): the first picture of 1 000 turns 0.187 s after the last answer
// instead of 0.207 s, with 32 600 page faults instead of 38 000; of 10 000
// turns 1.29 s instead of 1.72 s, 103 000 faults instead of 321 000 (in
// another run 1.27 s against 1.61 s, 94 000 faults against 260 000); without
// them the faults also differ more from start to start. What it costs: what
// the heap kept stays held for the window's life, at 1 000 turns 185.7 MiB
// after the first picture instead of 168.0 MiB (at 5 turns 0.7 MiB more); at
// 10 000 turns the peak was 460 MiB instead of 424 in that run and the same
// (424 MiB) in the other. A malloc_trim after the list is built, tried by
// hand, gave back less than a mebibyte of it.
void keepLargeBlocksOnTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // glibc's top for it
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace

// A launcher or a service manager may start the program with one of its
// three streams closed (navojna-gred >&-). The next file the process opens
// then takes that number: the X connection, so that the prompts and the
// report would be written into the X socket (the server takes them for
// requests, and no window ever came), the answers read from it, or a note
// sent there. So before anything opens a file, each of the three that is
// closed is opened on the null device: a closed stdin reads as an input that
// has ended (the values keep their defaults), a closed stdout or stderr takes
// what is written and keeps none of it. False when a closed stream could not
// be opened (no null device).
bool holdTheStandardStreams() {
    // In order: with the ones below open, the null device gets the lowest
    // free number, the closed one's.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) {
            continue;
        }
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0) {
                close(opened);
            }
            return false;
        }
    }
    return true;
}

void beforeGlutInit(int argc, char** argv) {
    keepLargeBlocksOnTheHeap();        // a large shaft's first picture sooner
    openTheDisplayForGlut(argc, argv); // cleared of a gone window manager, held for glutInit
}

void whileTheFirstAnswerIsAwaited(FILE* in) {
    if (warmUp) {
        warmUpWhileTheFirstAnswerIsAwaited(in); // the window's context made and warmed
    }
}

void afterTheWindowIsCreated(const ShaftDimensions&, const TypedAnswers&) {
    endTheWarmUp();                // the window has the warmed context, where there is one
    endWhenTheWindowIsDestroyed(); // by another client: as if closed
}
