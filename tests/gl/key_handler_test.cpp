#include "support/dimensions.h"
#include "support/projection.h"
#include "view/key_handler.h"
#include "view/scene.h"
#include "view_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class Keys : public testing::Test {
  protected:
    void SetUp() override {
        viewedShaft = dimensionsFor(20, 50, 5, 5);
        reshapeView(500, 500);
        pumpEvents();
        fitted = currentMatrix(GL_MODELVIEW_MATRIX);
    }

    void press(const std::string& keys) {
        for (char k : keys) {
            handleKey(static_cast<unsigned char>(k), 10, 20);
        }
    }

    Mat4 fitted;
};

constexpr double keyTolerance = 1e-6;

struct KeyCase {
    char lower, upper;
    Mat4 transform;
};

TEST_F(Keys, EachLetterMultipliesItsTransformInBothCases) {
    const KeyCase cases[] = {
        {'c', 'C', rotation(10, 1, 0, 0)}, {'v', 'V', rotation(10, 0, 1, 0)},
        {'z', 'Z', rotation(10, 0, 0, 1)}, {'p', 'P', scaling(1.1)},
        {'m', 'M', scaling(0.9)},          {'l', 'L', translation(1, 0, 0)},
        {'j', 'J', translation(-1, 0, 0)}, {'u', 'U', translation(0, 1, 0)},
        {'k', 'K', translation(0, -1, 0)}, {'h', 'H', translation(0, 0, 1)},
        {'n', 'N', translation(0, 0, -1)},
    };
    for (const KeyCase& c : cases) {
        for (char key : {c.lower, c.upper}) {
            reshapeView(500, 500);
            pumpEvents();
            press(std::string(1, key));
            expectNoGlError(std::string("key ") + key);
            expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), multiply(fitted, c.transform),
                             keyTolerance, std::string("key ") + key);
            EXPECT_EQ(pumpEvents(), 1) << "key " << key << " asks for one redraw";
            GLint mode = 0;
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            EXPECT_EQ(mode, GL_MODELVIEW);
        }
    }
}

TEST_F(Keys, UnboundKeysChangeNothingAndAskForNoRedraw) {
    for (unsigned char key : {'a', '1', ' ', 'x', 'q', '\r', '\x1b', '\x8a', '\xe8', '\0'}) {
        handleKey(key, 0, 0);
        expectNoGlError("key " + std::to_string(key));
        expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), fitted, keyTolerance,
                         "key " + std::to_string(key));
        EXPECT_EQ(pumpEvents(), 0) << "key " << int(key);
    }
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    press("cvzpmljukhn");
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_TRUE(std::equal(projection, projection + 16, after)) << "a key changed the projection";
}

TEST_F(Keys, EnlargeThenShrinkLeavesNinetyNinePercent) {
    press("PM");
    expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), multiply(fitted, scaling(0.99)),
                     keyTolerance, "P M");
}

TEST_F(Keys, OppositeMovesCancel) {
    for (const char* pair : {"LJ", "UK", "HN", "jl", "ku", "nh"}) {
        reshapeView(500, 500);
        press(pair);
        expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), fitted, keyTolerance, pair);
    }
}

TEST_F(Keys, ThirtySixTurnsComeFullCircle) {
    press(std::string(18, 'C'));
    EXPECT_FALSE(matricesNear(currentMatrix(GL_MODELVIEW_MATRIX), fitted, 1e-4)) << "half way";
    press(std::string(18, 'c'));
    expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), fitted, keyTolerance, "36 x C");
}

TEST_F(Keys, MovesFollowEarlierTurns) {
    press("CU");
    const Mat4 turnedThenMoved = currentMatrix(GL_MODELVIEW_MATRIX);
    reshapeView(500, 500);
    press("UC");
    const Mat4 movedThenTurned = currentMatrix(GL_MODELVIEW_MATRIX);
    expectMatrixNear(turnedThenMoved,
                     multiply(multiply(fitted, rotation(10, 1, 0, 0)), translation(0, 1, 0)),
                     keyTolerance, "C U");
    expectMatrixNear(movedThenTurned,
                     multiply(multiply(fitted, translation(0, 1, 0)), rotation(10, 1, 0, 0)),
                     keyTolerance, "U C");
}

TEST_F(Keys, ReshapeRestoresTheFittedPose) {
    press("CCVZPPLUH");
    EXPECT_FALSE(matricesNear(currentMatrix(GL_MODELVIEW_MATRIX), fitted, 1e-4));
    reshapeView(500, 500);
    expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), fitted, keyTolerance, "after reshape");
}

} // namespace
