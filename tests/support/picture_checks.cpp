/*
 * Judges pictures read back from GL: by single pixels, by the outline the shaft's dimensions
 * predict, or against another picture. A comparison with a stored picture runs from
 * matchesReference through readPng to matchesPicture, which has differenceOf count the differing
 * pixels and writes three PNGs when too many differ. Rows are held bottom first in memory and both
 * PNG functions flip them, so the files stand upright. A picture of width 0 stands for one that
 * could not be read.
 */
#include "support/picture_checks.h"
#include "support/projection.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

std::string describe(Rgb c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

// A failure when (x, y) lies outside the picture, else success.
testing::AssertionResult inside(const Picture& p, int x, int y) {
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the "
                                       << p.width << " x " << p.height << " picture";
}

// The largest difference of one channel at pixel i (counted from 0).
int worstChannelDifference(const Picture& a, const Picture& b, std::size_t i) {
    int worst = 0;
    for (std::size_t k = 3 * i; k < 3 * i + 3; ++k) {
        worst = std::max(worst, std::abs(int(a.rgb[k]) - int(b.rgb[k])));
    }
    return worst;
}

// mkdir fails without harm when the directory is already there, so its result is not looked at. It
// makes only the last level of the path; the parent must exist.
std::string outputPath(const std::string& file) {
    mkdir(NAVOJNA_TEST_OUTPUT_DIR, 0755);
    return std::string(NAVOJNA_TEST_OUTPUT_DIR) + "/" + file;
}

} // namespace

testing::AssertionResult pixelIs(const Picture& p, int x, int y, Rgb want, int tolerance) {
    // Tested before the pixel is fetched, so that a coordinate outside the picture gets a message
    // of its own instead of a colour.
    if (testing::AssertionResult within = inside(p, x, y); !within) {
        return within;
    }
    const Rgb got = pixelAt(p, x, y);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "pixel (" << x << ", " << y << "): expected " << describe(want) << " within "
           << tolerance << ", observed " << describe(got);
}

testing::AssertionResult pixelIsShaft(const Picture& p, int x, int y) {
    if (testing::AssertionResult within = inside(p, x, y); !within) {
        return within;
    }
    const Rgb got = pixelAt(p, x, y);
    if (isGrey(got) && !isBackground(got)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "pixel (" << x << ", " << y
                                       << "): expected the grey shaft, observed " << describe(got);
}

void expectBackgroundCorners(const Picture& p) {
    const Rgb background{0, 0, 255};
    for (auto [x, y] :
         {std::pair{0, 0}, {p.width - 1, 0}, {0, p.height - 1}, {p.width - 1, p.height - 1}}) {
        EXPECT_TRUE(pixelIs(p, x, y, background));
    }
}

void expectFittedShaft(const Picture& p, const ShaftDimensions& d) {
    expectBackgroundCorners(p);
    EXPECT_TRUE(pixelIsShaft(p, p.width / 2, p.height / 2)) << "the middle of the thread";
    const PictureSummary s = summarise(p);
    EXPECT_EQ(s.other, 0) << "pixels that are neither the background nor grey";
    // A shaft in one flat grey would pass the colour checks above; this one needs a spread of
    // shades. Shades from 60 to 141 pass, from 60 to 140 they do not.
    EXPECT_GT(s.brightest - s.darkest, 80)
        << "shades from " << s.darkest << " to " << s.brightest << ": the shaft looks unlit";
    // The expected edges are computed from the dimensions and the picture's size, not taken from a
    // stored picture; each may be off by up to 3 pixels.
    const PixelBox box = shaftOutlineBox(d, p.width, p.height);
    EXPECT_NEAR(s.left, box.left, 3) << "left edge of the outline";
    EXPECT_NEAR(s.right, box.right, 3) << "right edge of the outline";
    EXPECT_NEAR(s.bottom, box.bottom, 3) << "bottom edge of the outline";
    EXPECT_NEAR(s.top, box.top, 3) << "top edge of the outline";
}

PictureDifference differenceOf(const Picture& a, const Picture& b, int channelTolerance) {
    PictureDifference d;
    // Pixels are paired by their index in the buffer, so the result means something only for
    // pictures of equal width. matchesPicture checks the sizes before it calls this.
    const std::size_t n = std::min(a.rgb.size(), b.rgb.size()) / 3;
    for (std::size_t i = 0; i < n; ++i) {
        const int worst = worstChannelDifference(a, b, i);
        d.largest = std::max(d.largest, worst);
        d.differing += worst > channelTolerance;
    }
    // Nothing to compare counts as wholly different, which also avoids dividing by zero. With 250
    // of 250000 pixels differing the share is 0.001, which the failure message shows as 0.1 %.
    d.share = n ? double(d.differing) / double(n) : 1.0;
    return d;
}

testing::AssertionResult matchesPicture(const Picture& observed, const Picture& expected,
                                        const std::string& name, PictureTolerance tolerance) {
    // Two empty pictures agree in size, so the width is tested for 0 as well.
    if (observed.width != expected.width || observed.height != expected.height ||
        observed.width == 0) {
        return testing::AssertionFailure()
               << name << ": expected a " << expected.width << " x " << expected.height
               << " picture, observed " << observed.width << " x " << observed.height;
    }
    const PictureDifference d = differenceOf(observed, expected, tolerance.channel);
    if (d.share <= tolerance.share) {
        return testing::AssertionSuccess();
    }
    // Copied for its size only: the loop overwrites every pixel, white where it differs and black
    // elsewhere. It applies the same threshold as differenceOf, so the white pixels number
    // d.differing.
    Picture difference = observed;
    for (std::size_t i = 0; i < difference.rgb.size() / 3; ++i) {
        const bool differs = worstChannelDifference(observed, expected, i) > tolerance.channel;
        std::fill_n(&difference.rgb[3 * i], 3, differs ? 255 : 0);
    }
    // The files are named after the check alone, so a later failure under the same name overwrites
    // them.
    const std::string observedPath = outputPath(name + "-observed.png");
    const std::string expectedPath = outputPath(name + "-expected.png");
    const std::string differencePath = outputPath(name + "-difference.png");
    writePng(observedPath, observed);
    writePng(expectedPath, expected);
    writePng(differencePath, difference);
    return testing::AssertionFailure()
           << name << ": " << d.differing << " pixels (" << 100 * d.share
           << " %) differ by more than " << tolerance.channel << " in some channel, at most "
           << 100 * tolerance.share << " % may; the largest difference is " << d.largest
           << ". Observed: " << observedPath << ", expected: " << expectedPath
           << ", difference: " << differencePath;
}

testing::AssertionResult matchesReference(const Picture& observed, const std::string& name,
                                          PictureTolerance tolerance) {
    const std::string path = std::string(NAVOJNA_REFERENCE_DIR) + "/" + name + ".png";
    const char* write = getenv("NAVOJNA_WRITE_REFERENCE");
    // Only the exact value "1" turns on writing. The result is then a failure, so that a run which
    // replaces its references cannot pass for one that checked them.
    if (write && std::string(write) == "1") {
        writePng(path, observed);
        return testing::AssertionFailure() << "wrote the reference " << path;
    }
    const Picture expected = readPng(path);
    if (expected.width == 0) {
        return testing::AssertionFailure() << "cannot read the reference picture " << path;
    }
    return matchesPicture(observed, expected, name, tolerance);
}

// A negative row stride tells libpng that the first row in memory is the
// bottom one, as GL reads them.
Picture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return {};
    }
    // Set between the two read calls: libpng then converts whatever the file holds to 3 bytes a
    // pixel, and PNG_IMAGE_SIZE below depends on it. A 500 x 500 picture needs 750000 bytes.
    image.format = PNG_FORMAT_RGB;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    // The pointer stays at the start of the buffer even though the stride is negative; libpng
    // finds the last row itself. For a width of 500 the stride is -1500.
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), -3 * p.width, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return p;
}

bool writePng(const std::string& path, const Picture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_RGB;
    // The stride has the same sign as in readPng, so a picture written and read again keeps its
    // row order; changing one alone would turn references upside down. The 0 asks for no
    // conversion to 8 bits, as the samples are bytes already.
    return png_image_write_to_file(&image, path.c_str(), 0, p.rgb.data(), -3 * p.width, nullptr) !=
           0;
}
