// Seeded random console input through the dialogue and into the mesh: nothing
// may crash or hang, the report must parse back to the values in force, and
// the mesh must stay bounded and finite.

#include "dialogue/dialogue.h"
#include "mesh/shaft_strips.h"
#include "support/dialogue_run.h"
#include "support/gl_stand_in.h"
#include "support/random_answers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Reads the six values back from the report; false when it does not parse.
bool parseReport(const std::string& out, double values[6]) {
    const char* const labels[] = {"Velikost trapeznega navoja je = %lf\n",
                                  "Visina trapeznega navoja h = %lf\n",
                                  "Korak navoja je = %lf\n",
                                  "\x8Atevilo ovojev je = %lf\n",
                                  "Skupna dolzina gredi = %lf\n",
                                  "Prosta mera nadmera = %lf\n"};
    std::size_t at = out.find("Izbral si: \n\n");
    if (at == std::string::npos) {
        return false;
    }
    at += 13;
    for (int i = 0; i < 6; ++i) {
        int used = 0;
        const std::string format = std::string(labels[i]) + "%n";
        if (sscanf(out.c_str() + at, format.c_str(), &values[i], &used) != 1 || used == 0) {
            return false;
        }
        at += static_cast<std::size_t>(used);
    }
    return true;
}

// Prints the way the report does, to compare a value with its printed form.
std::string printed(double v) {
    char buf[512];
    snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

TEST(DialogueRandom, AnyInputGivesAParsableReportAndABoundedFiniteMesh) {
    std::mt19937 random(20261218);
    int changed = 0, refused = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string input = randomAnswers(random);
        SCOPED_TRACE("input #" + std::to_string(i) + ": " + input);
        const DialogueRun run = runDialogue(input);
        const ShaftDimensions& d = run.dims;
        refused += !run.err.empty();

        for (double v : {double(d.threadSize), d.restLength, double(d.pitch)}) {
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= maxLength) << v;
        }
        ASSERT_TRUE(std::isfinite(d.turnCount) && std::fabs(d.turnCount) <= maxTurnCount);
        changed += d.threadSize != 20 || d.pitch != 5 || d.turnCount != 5;
        double values[6];
        ASSERT_TRUE(parseReport(run.out, values)) << run.out;
        EXPECT_EQ(printed(values[0]), printed(d.threadSize));
        EXPECT_EQ(printed(values[2]), printed(d.pitch));
        EXPECT_EQ(printed(values[3]), printed(d.turnCount));
        EXPECT_EQ(printed(values[4]), printed(double(d.turnCount) * d.pitch + d.restLength));

        resetGlStandIn(false);
        emitShaftStrips(d);
        EXPECT_TRUE(glAllFinite) << "a coordinate or normal left single precision";
        const double passesPerStrip = ((std::fabs(d.turnCount) + 4) * 6.28 + 7) / 0.1 + 2;
        EXPECT_LE(double(glVertexCount), 2 * (5 * passesPerStrip + 2 * 189 + 3 * 95));
    }
    // The inputs must reach both sides: accepted answers and refused ones.
    EXPECT_GT(changed, 100);
    EXPECT_GT(refused, 50);
}

} // namespace
