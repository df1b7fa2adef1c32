#pragma once

// A picture of the window, rows from the bottom up as GL reads them.

#include <cstdint>
#include <cstdio>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

struct Rgb {
    int r, g, b;
};

inline Rgb pixelAt(const Picture& p, int x, int y) {
    const std::uint8_t* q = &p.rgb[3 * (static_cast<std::size_t>(y) * p.width + x)];
    return {q[0], q[1], q[2]};
}

inline bool isBackground(Rgb c) {
    return c.r == 0 && c.g == 0 && c.b == 255;
}

// A finished frame: cleared to the background, which shows in the corner.
inline bool isDrawn(const Picture& p) {
    return p.width > 0 && isBackground(pixelAt(p, 0, 0));
}

// The lit shaft is grey: light and material are both colourless.
inline bool isGrey(Rgb c) {
    return c.r == c.g && c.g == c.b;
}

struct PictureSummary {
    int background = 0, grey = 0, other = 0;
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1; // box of the grey pixels
    int darkest = 255, brightest = 0;                           // among the grey pixels
};

inline PictureSummary summarise(const Picture& p) {
    PictureSummary s;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = pixelAt(p, x, y);
            if (isBackground(c)) {
                ++s.background;
            } else if (isGrey(c)) {
                ++s.grey;
                s.left = x < s.left ? x : s.left;
                s.right = x > s.right ? x : s.right;
                s.bottom = y < s.bottom ? y : s.bottom;
                s.top = y > s.top ? y : s.top;
                s.darkest = c.r < s.darkest ? c.r : s.darkest;
                s.brightest = c.r > s.brightest ? c.r : s.brightest;
            } else {
                ++s.other;
            }
        }
    }
    return s;
}

// Writes p as a binary PPM (rows from the top); false when it cannot.
inline bool writePpm(const char* path, const Picture& p) {
    FILE* out = fopen(path, "wb");
    if (out == nullptr) {
        perror(path);
        return false;
    }
    fprintf(out, "P6\n%d %d\n255\n", p.width, p.height);
    for (int y = p.height - 1; y >= 0; --y) {
        fwrite(&p.rgb[3 * static_cast<std::size_t>(y) * p.width], 3,
               static_cast<std::size_t>(p.width), out);
    }
    return fclose(out) == 0;
}
