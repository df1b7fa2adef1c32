#include "mesh/shaft_strips.h"
#include "support/dimensions.h"
#include "support/gl_stand_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const ShaftDimensions defaults = dimensionsFor(20, 50, 5, 5);

std::vector<Strip> emit(const ShaftDimensions& d) {
    resetGlStandIn();
    emitShaftStrips(d);
    return emittedStrips();
}

std::vector<std::size_t> passCounts(const std::vector<Strip>& strips) {
    std::vector<std::size_t> counts;
    for (const Strip& s : strips) {
        counts.push_back(s.passes.size());
    }
    return counts;
}

using F3 = std::array<float, 3>;

void expectNear(const F3& got, const F3& want, float tolerance, const char* what) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], want[k], tolerance) << what << " component " << k;
    }
}

// The angle of pass k (from 0) of a strip: a running sum, as the mesh steps.
double runningAngle(double start, std::size_t k) {
    double angle = start;
    for (std::size_t i = 0; i < k; ++i) {
        angle += 0.1;
    }
    return angle;
}

// The number of passes of a loop "bound > angle" from start, stepping by sums.
std::size_t passesBelow(double start, double bound) {
    std::size_t n = 0;
    for (double angle = start; bound > angle; angle += 0.1) {
        ++n;
    }
    return n;
}

TEST(ShaftStrips, FrameHoldsTenStripsAndOnlyTheChamferIsUncoloured) {
    const std::vector<Strip> strips = emit(defaults);
    ASSERT_EQ(strips.size(), 10u);
    for (std::size_t i = 0; i < strips.size(); ++i) {
        EXPECT_EQ(strips[i].coloured, i != 4) << "strip " << i + 1;
    }
    ASSERT_FALSE(glCalls.empty());
    EXPECT_EQ(glCalls.back().kind, GlCallKind::End);
    int edgeFlags = 0;
    for (const GlCall& c : glCalls) {
        edgeFlags += c.kind == GlCallKind::EdgeFlag;
    }
    EXPECT_EQ(edgeFlags, 1);
}

struct CountCase {
    const char* name;
    ShaftDimensions dims;
    std::vector<std::size_t> passes;
};

TEST(ShaftStrips, PassCounts) {
    const CountCase cases[] = {
        {"defaults", defaults, {347, 418, 354, 573, 377, 189, 189, 95, 95, 95}},
        {"no turns", dimensionsFor(20, 50, 5, 0), {1, 72, 1, 259, 63, 189, 189, 95, 95, 95}},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(passCounts(emit(c.dims)), c.passes) << c.name;
    }
}

// The number of passes of a strip that starts at start and steps by 0.1 until
// its angle reaches limit: the smallest n with start + n * 0.1 >= limit,
// worked out by multiplication rather than by stepping. The mesh steps by a
// running sum, which can differ from this in the last place; the cases keep
// every limit well clear of a step, and the check below makes sure of it.
std::size_t stepsUntil(double start, double limit) {
    if (!(limit > start)) {
        return 0;
    }
    std::size_t n = static_cast<std::size_t>(std::ceil((limit - start) / 0.1));
    while (n > 0 && start + double(n - 1) * 0.1 >= limit) {
        --n;
    }
    while (start + double(n) * 0.1 < limit) {
        ++n;
    }
    return n;
}

// How far limit lies from the nearest angle a strip from start steps to.
double clearance(double start, double limit) {
    const double steps = (limit - start) / 0.1;
    return std::fabs(steps - std::round(steps)) * 0.1;
}

const std::size_t never = std::numeric_limits<std::size_t>::max();

// The pass counts that the loop bounds and the end rules give for pitch and
// turns (thread size 20, so the flat width is half the pitch), counted
// independently of the mesh's loops. A strip runs while
// (turnCount + m) * 3.14 * 2 > angle, m being 4, 3, 3, 3 and 1 for strips 1
// to 5; the crest and the lower flank end in the pass whose inner edge has
// reached the thread's end, the upper flank in the first pass at or past the
// crest's last angle. Strips 6 to 10 do not depend on the entries.
std::vector<std::size_t> expectedPassCounts(float pitch, float turnCount) {
    const double p = pitch, turns = turnCount;
    const double threadLength = p * turns, flatWidth = 0.5 * p;
    auto bound = [&](double m) { return (turns + m) * 3.14 * 2; };
    auto ended = [](std::size_t boundPasses, std::size_t endPass) {
        return endPass == never ? boundPasses : std::min(boundPasses, endPass + 1);
    };
    auto expectClear = [](double start, double limit, const char* what) {
        EXPECT_GT(clearance(start, limit), 1e-6) << what << " lies on a step: " << limit;
    };
    for (double m : {4.0, 3.0, 1.0}) {
        expectClear(m == 3.0 ? -7.0 : 0.0, bound(m), "a loop bound");
    }

    // Strip 1, from 0: its lower edge is h - flatWidth - 0.01, h = pitch / 6.28 * angle.
    std::size_t crestEnd = never;
    if (threadLength <= 0) {
        crestEnd = 0; // clamped onto the thread's end in the first pass
    } else if (p > 0) {
        const double reach = (threadLength + flatWidth + 0.01) * 6.28 / p;
        expectClear(0.0, reach, "the crest's end");
        crestEnd = stepsUntil(0.0, reach);
    } else if (-flatWidth - 0.01 >= threadLength) {
        crestEnd = 0; // falling from its first pass on, it can only end there
    }
    const std::size_t crest = ended(stepsUntil(0.0, bound(4)), crestEnd);

    // Strip 2, from -7.0: ends at the first angle at or past the crest's
    // last one, both running sums, as the mesh steps; without a crest end
    // it runs to its bound.
    std::size_t upperEnd = never;
    if (crestEnd != never && crestEnd < crest) {
        const double crestLast = runningAngle(0.0, crestEnd);
        upperEnd = 0;
        while (runningAngle(-7.0, upperEnd) < crestLast) {
            ++upperEnd;
        }
    }
    const std::size_t upper = ended(stepsUntil(-7.0, bound(3)), upperEnd);

    // Strip 3, from -7.0: its inner edge is h + flatWidth.
    std::size_t lowerEnd = never;
    if (threadLength <= 0) {
        lowerEnd = 0;
    } else if (p > 0) {
        const double reach = (threadLength - flatWidth) * 6.28 / p;
        expectClear(-7.0, reach, "the lower flank's end");
        lowerEnd = stepsUntil(-7.0, reach);
    } else if (p / 6.28 * -7.0 + flatWidth >= threadLength) {
        lowerEnd = 0;
    }
    const std::size_t lower = ended(stepsUntil(-7.0, bound(3)), lowerEnd);

    return {crest, upper, lower, stepsUntil(-7.0, bound(3)), stepsUntil(0.0, bound(1)), 189, 189,
            95,    95,    95};
}

// Only fractional turn counts tell a bound formed from the turns as entered
// from one formed from their whole part, and negative ones from their floor.
TEST(ShaftStrips, PassCountsFollowTheBoundsForFractionalAndNegativeTurns) {
    const std::pair<float, float> cases[] = {
        {5, 2.5f},  {5, 0.3f},   {5, 7.75f}, {2, 1.2f},    {5, -1.3f},
        {5, -3.7f}, {-5, -1.3f}, {5, -0.6f}, {-5, -2.25f}, {0.001f, 2.5f},
    };
    for (auto [pitch, turns] : cases) {
        SCOPED_TRACE("pitch " + std::to_string(pitch) + ", turns " + std::to_string(turns));
        EXPECT_EQ(passCounts(emit(dimensionsFor(20, 50, pitch, turns))),
                  expectedPassCounts(pitch, turns));
    }
}

// The independent count agrees with the counts pinned for whole turn counts.
TEST(ShaftStrips, TheIndependentCountAgreesWithThePinnedOnes) {
    EXPECT_EQ(expectedPassCounts(5, 5),
              (std::vector<std::size_t>{347, 418, 354, 573, 377, 189, 189, 95, 95, 95}));
}

TEST(ShaftStrips, EndStripsKeepTheirPassCountsWhateverTheEntries) {
    const ShaftDimensions entries[] = {
        dimensionsFor(20, 50, 5, 5),       dimensionsFor(3, 0, 0, 0),
        dimensionsFor(40, -30, 0.5f, 12),  dimensionsFor(-8, 1e6, -3, -2),
        dimensionsFor(1e9f, 1e9, 1e9f, 1),
    };
    const std::vector<std::size_t> endStrips{189, 189, 95, 95, 95};
    for (const ShaftDimensions& d : entries) {
        const std::vector<std::size_t> counts = passCounts(emit(d));
        ASSERT_EQ(counts.size(), 10u);
        EXPECT_EQ(std::vector<std::size_t>(counts.begin() + 5, counts.end()), endStrips)
            << "threadSize " << d.threadSize << " pitch " << d.pitch << " turns " << d.turnCount;
    }
}

struct FirstPass {
    F3 n, a, b;
};

TEST(ShaftStrips, FirstPassOfEachStripForTheDefaults) {
    const std::vector<Strip> strips = emit(defaults);
    ASSERT_EQ(strips.size(), 10u);
    const FirstPass want[] = {
        {{10, 0, 0}, {10, 0, 0.01f}, {10, 0, 0}},
        {{1.885f, -1.642f, 0}, {7.539f, -6.570f, 0}, {5.654f, -4.927f, 0}},
        {{1.885f, -1.642f, 0}, {7.539f, -6.570f, 0}, {5.654f, -4.927f, 0}},
        {{5.654f, -4.927f, 0}, {5.654f, -4.927f, 0}, {5.654f, -4.927f, 0}},
        {{2, 0, -2}, {10, 0, 0}, {8, 0, -2}},
        {{0, 0, -5}, {8, 0, -2}, {0, 0, -2}},
        {{7.5f, 0, 0}, {7.5f, 0, 25}, {7.5f, 0, 35}},
        {{7.5f, 0, -2.5f}, {7.5f, 0, 35}, {12.5f, 0, 40}},
        {{12.5f, 0, 0}, {12.5f, 0, 90}, {12.5f, 0, 40}},
        {{0, 0, 5}, {12.5f, 0, 90}, {0, 0, 90}},
    };
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE("strip " + std::to_string(i + 1));
        ASSERT_FALSE(strips[i].passes.empty());
        const Pass& p = strips[i].passes.front();
        expectNear(p.n, want[i].n, 1e-3f, "N");
        expectNear(p.a, want[i].a, 1e-3f, "A");
        expectNear(p.b, want[i].b, 1e-3f, "B");
    }
}

// Every value is worked out in double precision and rounded to nearest at the
// call: a float computation, or truncation, gives other bits somewhere.
TEST(ShaftStrips, ValuesAreDoublesRoundedToNearestAtTheCall) {
    const std::vector<Strip> strips = emit(defaults);
    ASSERT_EQ(strips.size(), 10u);
    const double root = 7.5, outer = 10.0, step = 5.0 / 6.28;
    int differsFromFloatMaths = 0;
    for (std::size_t k = 0; k < strips[3].passes.size(); ++k) {
        const double angle = runningAngle(-7.0, k);
        const double h = step * angle;
        const Pass& p = strips[3].passes[k];
        ASSERT_EQ(p.a[0], static_cast<float>(root * std::cos(angle))) << "root pass " << k;
        ASSERT_EQ(p.a[1], static_cast<float>(root * std::sin(angle))) << "root pass " << k;
        const double top = std::min(std::max(h + 2.5, 0.0), 25.0);
        ASSERT_EQ(p.a[2], static_cast<float>(top)) << "root pass " << k;
        const float floatMaths = 7.5f * std::cos(static_cast<float>(angle));
        differsFromFloatMaths += p.a[0] != floatMaths;
    }
    EXPECT_GT(differsFromFloatMaths, 0) << "the fixture cannot tell float from double maths";
    for (std::size_t k = 0; k < strips[0].passes.size(); ++k) {
        const double angle = runningAngle(0.0, k);
        const double h = 5.0 / 6.28 * angle;
        const Pass& p = strips[0].passes[k];
        ASSERT_EQ(p.n[0], static_cast<float>(outer * std::cos(angle))) << "crest pass " << k;
        ASSERT_EQ(p.a[2], static_cast<float>(std::min(std::max(h + 0.01, 0.0), 25.0)));
    }
}

TEST(ShaftStrips, CrestAndFlanksEndWhereTheThreadEnds) {
    const std::vector<Strip> strips = emit(defaults);
    ASSERT_EQ(strips.size(), 10u);
    // Crest: its last pass has the lower edge at the thread's end, A folded onto B.
    const Pass& crest = strips[0].passes.back();
    EXPECT_EQ(crest.b[2], 25.0f);
    EXPECT_EQ(crest.a[0], crest.b[0]);
    EXPECT_EQ(crest.a[1], crest.b[1]);
    EXPECT_EQ(crest.a[2], 25.0f);
    const float crestEnd = static_cast<float>(10 * std::cos(runningAngle(0.0, 346)));
    EXPECT_EQ(crest.b[0], crestEnd);
    // Upper flank: folded in its last pass, but its normal was formed before.
    const Pass& upper = strips[1].passes.back();
    EXPECT_EQ(upper.a[0], upper.b[0]);
    EXPECT_EQ(upper.a[1], upper.b[1]);
    EXPECT_NEAR(std::hypot(upper.n[0], upper.n[1]), 2.5, 1e-5);
    const double upperAngle = runningAngle(-7.0, 417);
    EXPECT_NEAR(upperAngle, 34.7, 1e-9);
    EXPECT_EQ(upper.b[0], static_cast<float>(7.5 * std::cos(upperAngle)));
    // Lower flank: both vertices on the root circle at the thread's end.
    const Pass& lower = strips[2].passes.back();
    EXPECT_EQ(lower.b[2], 25.0f);
    EXPECT_EQ(lower.a[0], lower.b[0]);
    EXPECT_NEAR(std::hypot(lower.a[0], lower.a[1]), 7.5, 1e-5);
    EXPECT_NEAR(std::hypot(lower.n[0], lower.n[1]), 2.5, 1e-5);
    // Root: to its loop bound, the last pass near 50.2.
    const Pass& root = strips[3].passes.back();
    EXPECT_EQ(root.a[0], static_cast<float>(7.5 * std::cos(runningAngle(-7.0, 572))));
    // Chamfer: to its loop bound, the last pass near 37.6.
    const Pass& chamfer = strips[4].passes.back();
    EXPECT_EQ(chamfer.a[0], static_cast<float>(10 * std::cos(runningAngle(0.0, 376))));
}

TEST(ShaftStrips, ClampKeepsTheThreadBetweenZeroAndItsEnd) {
    const std::vector<Strip> strips = emit(defaults);
    ASSERT_EQ(strips.size(), 10u);
    for (int i = 0; i < 4; ++i) {
        for (const Pass& p : strips[i].passes) {
            for (float z : {p.a[2], p.b[2]}) {
                EXPECT_GE(z, 0.0f);
                EXPECT_LE(z, 25.0f);
            }
        }
    }
}

TEST(ShaftStrips, NegativeThreadLengthPutsEveryAAtZeroAndEveryBAtTheEnd) {
    struct Case {
        float pitch, turnCount;
    } cases[] = {{5, -1}, {-5, 2}};
    for (const Case& c : cases) {
        const ShaftDimensions d = dimensionsFor(20, 50, c.pitch, c.turnCount);
        const float threadLength = static_cast<float>(double(c.pitch) * c.turnCount);
        const std::vector<Strip> strips = emit(d);
        ASSERT_EQ(strips.size(), 10u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " strip " + std::to_string(i + 1));
            ASSERT_FALSE(strips[i].passes.empty());
            for (const Pass& p : strips[i].passes) {
                ASSERT_EQ(p.a[2], 0.0f);
                ASSERT_EQ(p.b[2], threadLength);
            }
        }
        EXPECT_EQ(strips[0].passes.size(), 1u);
        EXPECT_EQ(strips[2].passes.size(), 1u);
    }
}

// When the crest never reaches the thread's end, the upper flank runs to its
// own loop bound.
TEST(ShaftStrips, UpperFlankRunsToItsBoundWhenTheCrestNeverEnds) {
    struct Case {
        float pitch, turnCount;
    } cases[] = {{-5, -1}, {0.001f, 5}};
    for (const Case& c : cases) {
        const std::vector<Strip> strips = emit(dimensionsFor(20, 0, c.pitch, c.turnCount));
        ASSERT_EQ(strips.size(), 10u);
        const double crestBound = (double(c.turnCount) + 4) * 3.14 * 2;
        const double flankBound = (double(c.turnCount) + 3) * 3.14 * 2;
        EXPECT_EQ(strips[0].passes.size(), passesBelow(0.0, crestBound)) << c.pitch;
        EXPECT_EQ(strips[1].passes.size(), passesBelow(-7.0, flankBound)) << c.pitch;
        const Pass& last = strips[1].passes.back();
        EXPECT_NE(last.a[0], last.b[0]) << "the flank was folded without an end";
    }
}

TEST(ShaftStrips, LongThreadEndsAtItsEndRuleFarBelowTheBound) {
    const std::vector<Strip> strips = emit(dimensionsFor(20, 50, 5, 200));
    ASSERT_EQ(strips.size(), 10u);
    const std::size_t crestPasses = strips[0].passes.size();
    // About half a turn (31 passes) after the helix reaches 1000 at 1256 rad.
    EXPECT_EQ(crestPasses, 12593u);
    EXPECT_LT(crestPasses, passesBelow(0.0, 204 * 3.14 * 2));
    EXPECT_EQ(strips[0].passes.back().b[2], 1000.0f);
    // The upper flank starts 70 passes earlier. This far out its running angle
    // equals the crest's exactly, and an equal angle ends it: 70 more, not 71.
    EXPECT_EQ(strips[1].passes.size(), crestPasses + 70);
    EXPECT_EQ(strips[4].passes.size(), passesBelow(0.0, 201 * 3.14 * 2));
}

TEST(ShaftStrips, PlainRestCollapsesAtZeroLengthAndReversesWhenNegative) {
    struct Case {
        double restLength;
        float endFaceZ;
    } cases[] = {{0, 40}, {-30, 10}, {50, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE("restLength " + std::to_string(c.restLength));
        const std::vector<Strip> strips = emit(dimensionsFor(20, c.restLength, 5, 5));
        ASSERT_EQ(strips.size(), 10u);
        ASSERT_EQ(strips[8].passes.size(), 95u);
        for (const Pass& p : strips[8].passes) {
            ASSERT_EQ(p.a[2], c.endFaceZ);
            ASSERT_EQ(p.b[2], 40.0f);
        }
        for (const Pass& p : strips[9].passes) {
            ASSERT_EQ(p.a[2], c.endFaceZ);
            ASSERT_EQ(p.b, (F3{0, 0, c.endFaceZ}));
            ASSERT_EQ(p.n, (F3{0, 0, 5}));
        }
    }
}

TEST(ShaftStrips, ZeroPitchGivesZeroFaceNormals) {
    const std::vector<Strip> strips = emit(dimensionsFor(20, 50, 0, 5));
    ASSERT_EQ(strips.size(), 10u);
    for (int i : {5, 9}) {
        for (const Pass& p : strips[i].passes) {
            ASSERT_EQ(p.n[0], 0.0f);
            ASSERT_EQ(p.n[1], 0.0f);
            ASSERT_EQ(p.n[2], 0.0f);
        }
    }
}

TEST(ShaftStrips, ThinShaftPutsTheStartFaceRimOppositeTheAngle) {
    const std::vector<Strip> strips = emit(dimensionsFor(3, 50, 1, 2));
    ASSERT_EQ(strips.size(), 10u);
    expectNear(strips[5].passes.front().a, {-0.5f, 0, -2}, 1e-6f, "start face rim");
}

} // namespace
