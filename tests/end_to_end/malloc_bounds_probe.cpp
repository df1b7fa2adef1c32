// Preloaded into the program by a test (LD_PRELOAD): what glibc's malloc does
// with a large block in the program as built, seen at glutInit, which comes
// after the program has set its malloc bounds (src/platform/x11/start.cpp). A
// block of 16 MiB lies below the mmap bound the program sets (32 MiB) and far
// above glibc's own (128 KiB): it comes from the heap or by mmap. Freed at the
// heap's top, it stays there below the trim bound the program sets (64 MiB),
// or is given back above glibc's own (128 KiB). One line on stderr says which;
// then glutInit is passed on to GLUT's.

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" void glutInit(int* argc, char** argv) {
    constexpr std::size_t size = 16 << 20;
    void* const block = malloc(size);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // The heap lies below the area where mmap puts its blocks.
    const bool fromTheHeap = block != nullptr && at + size <= heapEnd;
    free(block);
    const bool kept = reinterpret_cast<std::uintptr_t>(sbrk(0)) == heapEnd;
    fprintf(stderr, "16 MiB %s, %s\n", fromTheHeap ? "from the heap" : "by mmap",
            kept ? "kept when freed" : "given back when freed");
    static auto glutInitOfGlut =
        reinterpret_cast<void (*)(int*, char**)>(dlsym(RTLD_NEXT, "glutInit"));
    if (glutInitOfGlut != nullptr) {
        glutInitOfGlut(argc, argv);
    }
}
