// The dialogue's fscanf, in the web build only (linked with --wrap=fscanf):
// its one-number reads go to the glibc rules of float_read.h, anything else to
// the C library's own.

#include "web/float_read.h"

#include <cstdarg>
#include <cstring>

extern "C" int __wrap_fscanf(FILE* in, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result;
    if (std::strcmp(format, "%f") == 0) {
        result = readFloatLikeGlibc(in, va_arg(args, float*));
    } else if (std::strcmp(format, "%lf") == 0) {
        result = readDoubleLikeGlibc(in, va_arg(args, double*));
    } else {
        result = vfscanf(in, format, args);
    }
    va_end(args);
    return result;
}
