#pragma once

// The lines the program writes on stderr for a command line it refuses, byte
// for byte.

#include <string>

inline std::string unknownArgumentLine(const std::string& shown) {
    return "navojna-gred: neznan argument \"" + shown + "\"; moznosti izpise navojna-gred --help\n";
}

inline std::string missingValueLine(const std::string& option) {
    return "navojna-gred: za \"" + option +
           "\" manjka vrednost; moznosti izpise navojna-gred --help\n";
}

inline std::string badGeometryLine(const std::string& shown) {
    return "navojna-gred: \"-geometry " + shown +
           "\" ni geometrija okna; oblika je SxV, SxV+X+Y ali +X+Y (S in V od 1 do 16384, X in "
           "Y do 16384, pred njima + ali -)\n";
}

inline const std::string unwritableOutputLine =
    "navojna-gred: izpisa ni mogoce zapisati na standardni izhod\n";
