#pragma once

// glibc's malloc hands out blocks from 128 KiB up by mmap, until a free of
// such a block raises that bound to the block's size (up to 32 MiB). Compiling
// a large shaft's list allocates and frees blocks of half a mebibyte by the
// hundred: by mmap each of them comes as fresh pages, from the heap they are
// used again. Which of the two it was depended on what the process had freed
// before (the warm-up changed it): for 1 000 turns 23 000 page faults or
// 9 000, some 50 ms. The bound is set at its top from the start, so that the
// list is built alike every time, with the fewer faults.

#if defined(__GLIBC__)
#include <malloc.h>

inline void keepLargeBlocksOnTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}
#else
inline void keepLargeBlocksOnTheHeap() {}
#endif
