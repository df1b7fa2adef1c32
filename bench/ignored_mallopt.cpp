// A stand-in for glibc's mallopt that changes nothing, preloaded into the
// program by bench/measure.sh: the same program with its malloc bounds left at
// glibc's own, for the figures with and without them (src/platform/x11/start.cpp).

extern "C" int mallopt(int, int) {
    return 1; // as glibc answers a bound it has set
}
