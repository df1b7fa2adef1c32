#include "mesh/shaft_strips.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

namespace {

// The mesh takes pi as 3.14: one pitch of helix rise per 6.28 of angle, and
// the fixed sweeps of the end strips are three and one and a half such turns.
constexpr double turnAngle = 6.28;
constexpr double threeTurns = 18.84;
constexpr double oneAndHalfTurns = 9.42;
constexpr double crestWidening = 0.01; // the crest band overlaps its flanks a little

struct Point {
    double x, y, z;
};

// One pass of a strip: the same normal before both vertices, each value rounded
// to single precision at the call. The red colour has no effect on the picture,
// since colour material is off and the lit colour comes from the material; it
// is kept on purpose as part of the emitted stream, which the tests check.
void emitPass(const Point& n, const Point& a, const Point& b, bool withColour) {
    glNormal3f(static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z));
    if (withColour) {
        glColor3f(1.0f, 0.0f, 0.0f);
    }
    glVertex3f(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z));
    glNormal3f(static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z));
    if (withColour) {
        glColor3f(1.0f, 0.0f, 0.0f);
    }
    glVertex3f(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z));
}

void nextStrip() {
    glEnd();
    glBegin(GL_QUAD_STRIP);
}

// A helical strip runs while (turnCount + extraTurns) * 3.14 * 2 > angle.
// 3.14 * 2 is the same double as turnAngle; it is written the way the strip
// bounds have always been written, pi taken as 3.14 on purpose like everywhere
// in the mesh. The pass counts that the tests pin follow from it.
double helixBound(const ShaftDimensions& dims, double extraTurns) {
    return (static_cast<double>(dims.turnCount) + extraTurns) * 3.14 * 2;
}

double helixHeight(const ShaftDimensions& dims, double angle) {
    return static_cast<double>(dims.pitch) / turnAngle * angle;
}

// Keeps the thread's edges between z = 0 and z = threadLength. The order matters
// for a negative threadLength: A ends at 0, B at threadLength.
void clampToThread(Point& a, Point& b, double threadLength) {
    if (!(threadLength > a.z)) {
        a.z = threadLength;
    }
    if (!(a.z > 0)) {
        a.z = 0;
    }
    if (!(b.z > 0)) {
        b.z = 0;
    }
    if (!(threadLength > b.z)) {
        b.z = threadLength;
    }
}

// The last pass of a strip that ends at the thread's end folds A onto B.
void foldOntoB(Point& a, const Point& b) {
    a.x = b.x;
    a.y = b.y;
}

// Returns the angle of the pass where the crest reached the end of the thread,
// or +infinity when it never did.
double emitCrest(const ShaftDimensions& dims, double threadLength) {
    double crestEndAngle = std::numeric_limits<double>::infinity();
    const double bound = helixBound(dims, 4);
    const double r = dims.outerRadius;
    for (double angle = 0.0; bound > angle; angle += dims.angleStep) {
        const double c = std::cos(angle), s = std::sin(angle), h = helixHeight(dims, angle);
        Point a{r * c, r * s, h + crestWidening};
        Point b{r * c, r * s, h - dims.flatWidth - crestWidening};
        const Point n{a.x, a.y, 0};
        clampToThread(a, b, threadLength);
        const bool ends = !(threadLength > b.z);
        if (ends) {
            crestEndAngle = angle;
            foldOntoB(a, b);
        }
        emitPass(n, a, b, true);
        if (ends) {
            break;
        }
    }
    return crestEndAngle;
}

// The flanks and the root start at -7.0, a little over a turn before the thread
// begins, where the crest starts at 0: intended. Their passes below z = 0 are
// clamped onto the start plane, and the pass counts the tests pin rely on it.
void emitUpperFlank(const ShaftDimensions& dims, double threadLength, double crestEndAngle) {
    const double bound = helixBound(dims, 3);
    for (double angle = -7.0; bound > angle; angle += dims.angleStep) {
        const double c = std::cos(angle), s = std::sin(angle), h = helixHeight(dims, angle);
        Point a{dims.outerRadius * c, dims.outerRadius * s, h + dims.flankOffset};
        Point b{dims.rootRadius * c, dims.rootRadius * s, h};
        const Point n{a.x - b.x, a.y - b.y, dims.flankOffset};
        clampToThread(a, b, threadLength);
        const bool ends = angle >= crestEndAngle;
        if (ends) {
            foldOntoB(a, b);
        }
        emitPass(n, a, b, true);
        if (ends) {
            break;
        }
    }
}

void emitLowerFlank(const ShaftDimensions& dims, double threadLength) {
    const double bound = helixBound(dims, 3);
    for (double angle = -7.0; bound > angle; angle += dims.angleStep) {
        const double c = std::cos(angle), s = std::sin(angle), h = helixHeight(dims, angle);
        Point a{dims.outerRadius * c, dims.outerRadius * s, h + dims.flankOffset + dims.flatWidth};
        Point b{dims.rootRadius * c, dims.rootRadius * s,
                h + dims.flankOffset + dims.flatWidth + dims.flankOffset};
        const Point n{a.x - b.x, a.y - b.y, -dims.flankOffset};
        clampToThread(a, b, threadLength);
        const bool ends = !(threadLength > b.z);
        if (ends) {
            foldOntoB(a, b);
        }
        emitPass(n, a, b, true);
        if (ends) {
            break;
        }
    }
}

void emitRoot(const ShaftDimensions& dims, double threadLength) {
    const double bound = helixBound(dims, 3);
    const double r = dims.rootRadius;
    for (double angle = -7.0; bound > angle; angle += dims.angleStep) {
        const double c = std::cos(angle), s = std::sin(angle), h = helixHeight(dims, angle);
        Point a{r * c, r * s, h + dims.flatWidth + dims.flankOffset};
        Point b{r * c, r * s, h + dims.flankOffset};
        const Point n{a.x, a.y, 0};
        clampToThread(a, b, threadLength);
        emitPass(n, a, b, true);
    }
}

// The colour in force from the thread strips carries over, so the chamfer sets none.
void emitChamfer(const ShaftDimensions& dims) {
    const double bound = helixBound(dims, 1);
    const double outer = dims.outerRadius, inner = dims.outerRadius - dims.chamferSize;
    for (double angle = 0.0; bound > angle; angle += dims.angleStep) {
        const double c = std::cos(angle), s = std::sin(angle);
        const Point a{outer * c, outer * s, 0};
        const Point b{inner * c, inner * s, -dims.chamferSize};
        const Point n{a.x - b.x, a.y - b.y, -dims.chamferSize};
        emitPass(n, a, b, false);
    }
}

void emitStartFace(const ShaftDimensions& dims) {
    const double rim = dims.outerRadius - dims.chamferSize;
    const double z = -dims.chamferSize;
    for (double angle = 0.0; angle <= threeTurns; angle += dims.angleStep) {
        const Point a{rim * std::cos(angle), rim * std::sin(angle), z};
        const Point b{0, 0, z};
        const Point n{0, 0, -static_cast<double>(dims.pitch)};
        emitPass(n, a, b, true);
    }
}

void emitNeck(const ShaftDimensions& dims, double threadLength, double neckEnd) {
    const double r = dims.rootRadius;
    for (double angle = 0.0; angle <= threeTurns; angle += dims.angleStep) {
        const Point a{r * std::cos(angle), r * std::sin(angle), threadLength};
        const Point b{a.x, a.y, neckEnd};
        const Point n{a.x, a.y, 0};
        emitPass(n, a, b, true);
    }
}

// The shoulder's normal leans back towards the thread by half a pitch; it is
// not the 45 degree cone's own normal.
void emitShoulder(const ShaftDimensions& dims, double neckEnd, double restRadius,
                  double restStart) {
    for (double angle = 0.0; angle <= oneAndHalfTurns; angle += dims.angleStep) {
        const double c = std::cos(angle), s = std::sin(angle);
        const Point a{dims.rootRadius * c, dims.rootRadius * s, neckEnd};
        const Point b{restRadius * c, restRadius * s, restStart};
        const Point n{a.x, a.y, -0.5 * dims.pitch};
        emitPass(n, a, b, true);
    }
}

void emitRest(const ShaftDimensions& dims, double restRadius, double restStart, double shaftEnd) {
    for (double angle = 0.0; angle <= oneAndHalfTurns; angle += dims.angleStep) {
        const Point a{restRadius * std::cos(angle), restRadius * std::sin(angle), shaftEnd};
        const Point b{a.x, a.y, restStart};
        const Point n{a.x, a.y, 0};
        emitPass(n, a, b, true);
    }
}

void emitEndFace(const ShaftDimensions& dims, double restRadius, double shaftEnd) {
    for (double angle = 0.0; angle <= oneAndHalfTurns; angle += dims.angleStep) {
        const Point a{restRadius * std::cos(angle), restRadius * std::sin(angle), shaftEnd};
        const Point b{0, 0, shaftEnd};
        const Point n{0, 0, static_cast<double>(dims.pitch)};
        emitPass(n, a, b, true);
    }
}

} // namespace

void emitShaftStrips(const ShaftDimensions& dims) {
    const ShaftProfile p = shaftProfile(dims);

    glBegin(GL_QUAD_STRIP);
    // One edge flag, once, at the start: it is the default anyway and no
    // polygon mode shows edges, but it belongs to the emitted stream.
    glEdgeFlag(GL_TRUE);
    const double crestEndAngle = emitCrest(dims, p.threadLength);
    nextStrip();
    emitUpperFlank(dims, p.threadLength, crestEndAngle);
    nextStrip();
    emitLowerFlank(dims, p.threadLength);
    nextStrip();
    emitRoot(dims, p.threadLength);
    nextStrip();
    emitChamfer(dims);
    nextStrip();
    emitStartFace(dims);
    nextStrip();
    emitNeck(dims, p.threadLength, p.neckEnd);
    nextStrip();
    emitShoulder(dims, p.neckEnd, p.restRadius, p.restStart);
    nextStrip();
    emitRest(dims, p.restRadius, p.restStart, p.shaftEnd);
    nextStrip();
    emitEndFace(dims, p.restRadius, p.shaftEnd);
    glEnd();
}
