#pragma once

// glibc's malloc hands out blocks from 128 KiB up by mmap, until a free of
// such a block raises that bound to the block's size (up to 32 MiB), and gives
// the heap's free top back to the system once it exceeds twice the bound.
// Compiling a large shaft's list allocates and frees blocks of half a
// mebibyte by the hundred: by mmap, or from a top given back, each comes as
// fresh pages; from the heap they are used again. Which it was depended on
// what the process had freed before (the warm-up changed it): for 1 000 turns
// 9 000 page faults or 23 000, for 10 000 turns 96 000 or 156 000, with up to
// 40 MiB more at the peak. Both bounds are set high from the start, so that
// the list is built alike every time, with the fewest faults (8 200 and
// 69 500).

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
