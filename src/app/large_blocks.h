#pragma once

// glibc's malloc hands out blocks from 128 KiB up by mmap, until a free of
// such a block raises that bound to the block's size (up to 32 MiB), and gives
// the heap's free top back to the system once it exceeds twice the bound.
// Compiling a large shaft's list allocates and frees blocks of half a
// mebibyte by the hundred: by mmap, or from a top given back, each comes as
// fresh pages, which the kernel must fault in and clear; from the heap they
// are used again. Both bounds are set high from the start, so that the blocks
// stay on the heap.
//
// What that brings, measured by bench/run.sh (typed answers, medians of five,
// the same program with these two calls and without them): the first picture
// of 1 000 turns 0.163 s after the last answer instead of 0.198 s, with 32 700
// page faults instead of 52 800; of 10 000 turns 1.27 s instead of 1.61 s,
// 93 800 faults instead of 260 000; without them the faults also differ from
// start to start. What it costs: the peak is the same (185 and 424 MiB), but
// what the heap kept stays held for the window's life: at 1 000 turns
// 185.8 MiB after the first picture instead of 167.9 MiB (at 10 000 turns and
// at 5 the same within a mebibyte). A malloc_trim after the list is built,
// tried by hand, gave back less than a mebibyte of it.

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>

inline void keepLargeBlocksOnTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // glibc's top for it
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
#else
inline void keepLargeBlocksOnTheHeap() {}
#endif
