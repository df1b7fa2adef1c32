#pragma once

// Everything that is left to read on a stream: a file, a pipe, a command's
// output.

#include <cstdio>
#include <string>

inline std::string readToEnd(FILE* f) {
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) {
        text.append(buffer, n);
    }
    return text;
}

// The file's bytes, or empty when it cannot be opened.
inline std::string fileContents(const std::string& path) {
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        text = readToEnd(f);
        fclose(f);
    }
    return text;
}
