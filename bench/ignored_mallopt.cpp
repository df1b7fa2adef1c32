// A stand-in for glibc's mallopt that changes nothing, preloaded into the
// program by bench/run.sh: the same program with its malloc bounds left at
// glibc's own, for the figures with and without them (src/app/large_blocks.h).

extern "C" int mallopt(int, int) {
    return 1; // as glibc answers a bound it has set
}
