#pragma once

// Checks on pictures of the window, shared by the view and end-to-end tests.
// Each failure names the position, the expected and the observed colour, so
// that it can be read without the picture.

#include "record/shaft_dimensions.h"
#include "tools/picture.h"

#include <gtest/gtest.h>

#include <string>

// The pixel at (x, y) has the colour want, each channel within tolerance.
testing::AssertionResult pixelIs(const Picture& p, int x, int y, Rgb want, int tolerance = 0);

// The pixel at (x, y) is the lit shaft: grey and not the background.
testing::AssertionResult pixelIsShaft(const Picture& p, int x, int y);

// The window's four corners show the background.
void expectBackgroundCorners(const Picture& p);

// The fitted picture of the shaft d: only background and grey pixels, a
// visible range of shades, grey at the view centre, and the grey outline's
// box within 3 pixels of the one the fitted camera gives for d's profile.
void expectFittedShaft(const Picture& p, const ShaftDimensions& d);

// How far two pictures of the same size lie apart: the pixels where some
// channel differs by more than channelTolerance, and the largest difference.
struct PictureDifference {
    long differing = 0;
    double share = 0; // differing / all pixels
    int largest = 0;
};
PictureDifference differenceOf(const Picture& a, const Picture& b, int channelTolerance);

// At most share of the pixels may differ by more than channel in some channel.
struct PictureTolerance {
    double share;
    int channel;
};

// The tolerance for pictures that the same Mesa drew: a few edge pixels may
// fall the other way (another CPU, another rounding); any change to the
// scene's state, such as a missing depth buffer, moves far more.
constexpr PictureTolerance sameRenderer{0.005, 12};

// observed matches expected within tolerance. On failure it writes
// <name>-observed.png, <name>-expected.png and <name>-difference.png (the
// differing pixels in white) into the test output folder and says where.
testing::AssertionResult matchesPicture(const Picture& observed, const Picture& expected,
                                        const std::string& name, PictureTolerance tolerance);

// The same against the committed reference picture tests/reference/<name>.png.
// With NAVOJNA_WRITE_REFERENCE=1 in the environment it writes the observed
// picture there instead (to make the reference from a real run) and fails, so
// that such a run never passes as a test.
testing::AssertionResult matchesReference(const Picture& observed, const std::string& name,
                                          PictureTolerance tolerance);

// PNG files, rows from the top as the file has them; the picture's rows from
// the bottom as GL reads them. An empty picture when the file cannot be read.
Picture readPng(const std::string& path);
bool writePng(const std::string& path, const Picture& p);
