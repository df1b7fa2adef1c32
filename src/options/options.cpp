#include "options/options.h"

#include "dialogue/dialogue.h"
#include "version/version.h"

#include <cstring>
#include <deque>

namespace {

const char* const helpHint = "moznosti izpise navojna-gred --help";

// GLUT's options (freeglut's glutInit), those followed by a value first.
const char* const glutOptionsWithValue[] = {"-display", "-geometry"};
const char* const glutSwitches[] = {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"};

bool isOneOf(const char* argument, const char* const* names, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (strcmp(argument, names[i]) == 0) {
            return true;
        }
    }
    return false;
}

// Reads the decimal digits of a geometry's size or offset at p into value, at
// most limit; false when there are none or the number is larger.
bool readGeometryNumber(const char*& p, int limit, int& value) {
    if (*p < '0' || *p > '9') {
        return false;
    }
    long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        if (number > limit) {
            return false;
        }
    }
    value = static_cast<int>(number);
    return true;
}

// The completed geometries handed to GLUT in argv: they live as long as the
// process, as argv's own strings do.
std::deque<std::string> completedGeometries;

} // namespace

int answerOwnOption(int argc, char** argv, FILE* out, FILE* err) {
    bool answered = false;
    for (int i = 1; i < argc && !answered; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            printHelp(out);
            answered = true;
        } else if (strcmp(argv[i], "--version") == 0) {
            fprintf(out, "navojna-gred %s\n", NAVOJNA_VERSION);
            answered = true;
        }
    }
    if (!answered) {
        return -1;
    }
    // The error flag too: a write that failed early leaves nothing for the
    // last flush to fail on.
    if (fflush(out) != 0 || ferror(out)) {
        fprintf(err, "navojna-gred: izpisa ni mogoce zapisati na standardni izhod\n");
        return 1;
    }
    return 0;
}

bool completeGeometry(const char* text, int width, int height, std::string& complete) {
    const char* p = text;
    if (*p == '=') {
        ++p;
    }
    const bool sized = *p >= '0' && *p <= '9';
    if (sized) {
        if (!readGeometryNumber(p, maxWindowSide, width) || (*p != 'x' && *p != 'X')) {
            return false;
        }
        ++p;
        if (!readGeometryNumber(p, maxWindowSide, height) || width == 0 || height == 0) {
            return false;
        }
    }
    std::string offsets;
    if (*p == '+' || *p == '-') {
        for (int i = 0; i < 2; ++i) {
            int offset = 0;
            const char sign = *p;
            ++p;
            if ((sign != '+' && sign != '-') || !readGeometryNumber(p, maxWindowOffset, offset)) {
                return false;
            }
            offsets += sign + std::to_string(offset);
        }
    } else if (!sized) {
        return false; // neither a size nor offsets
    }
    if (*p != '\0') {
        return false;
    }
    complete = std::to_string(width) + "x" + std::to_string(height) + offsets;
    return true;
}

int checkGlutOptions(int argc, char** argv, int width, int height, FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (isOneOf(argument, glutSwitches, sizeof glutSwitches / sizeof *glutSwitches)) {
            continue;
        }
        if (!isOneOf(argument, glutOptionsWithValue,
                     sizeof glutOptionsWithValue / sizeof *glutOptionsWithValue)) {
            fprintf(err, "navojna-gred: neznan argument \"%s\"; %s\n", shownBytes(argument).c_str(),
                    helpHint);
            return 2;
        }
        if (i + 1 == argc) {
            fprintf(err, "navojna-gred: za \"%s\" manjka vrednost; %s\n", argument, helpHint);
            return 2;
        }
        ++i;
        if (strcmp(argument, "-geometry") != 0) {
            continue;
        }
        // freeglut takes the size from the geometry even where it has none
        // (from values it never set), so GLUT gets it complete.
        std::string complete;
        if (!completeGeometry(argv[i], width, height, complete)) {
            fprintf(err,
                    "navojna-gred: \"-geometry %s\" ni geometrija okna; oblika je SxV, SxV+X+Y "
                    "ali +X+Y (S in V od 1 do %d, X in Y do %d, pred njima + ali -)\n",
                    shownBytes(argv[i]).c_str(), maxWindowSide, maxWindowOffset);
            return 2;
        }
        completedGeometries.push_back(complete);
        argv[i] = &completedGeometries.back()[0];
    }
    return 0;
}
