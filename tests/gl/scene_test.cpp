#include "support/cases.h"
#include "support/dimensions.h"
#include "support/picture_checks.h"
#include "support/projection.h"
#include "view/scene.h"
#include "view_window.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

bool allFinite(const Mat4& m) {
    for (double v : m) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

class Scene : public testing::Test {
  protected:
    void compile(const ShaftDimensions& d) {
        viewedShaft = d;
        initScene(fillTestList, viewedShaft);
        expectNoGlError("initScene");
    }
};

// A context given back empty has the shaft compiled again: into the same
// list, from the same record, the list closed afterwards, nothing else set.
TEST_F(Scene, TheShaftListIsCompiledAgainFromTheFittedRecord) {
    compile(dimensionsFor(20, 50, 5, 5));
    const GLuint list = shaftList;
    fillCalls = 0;
    filledFrom = nullptr;
    compileShaftListAgain();
    expectNoGlError("compileShaftListAgain");
    EXPECT_EQ(fillCalls, 1);
    EXPECT_EQ(filledFrom, &viewedShaft);
    EXPECT_EQ(listModeDuringFill, GL_COMPILE);
    EXPECT_EQ(shaftList, list);
    GLint listIndex = -1;
    glGetIntegerv(GL_LIST_INDEX, &listIndex);
    EXPECT_EQ(listIndex, 0) << "the shaft list was left open";
}

TEST_F(Scene, InitSceneSetsTheFixedStateAndCompilesTheShaftOnce) {
    fillCalls = 0;
    compile(dimensionsFor(20, 50, 5, 5));
    EXPECT_EQ(fillCalls, 1);
    EXPECT_EQ(filledFrom, &viewedShaft)
        << "the list was filled from another record than the fitted one";
    EXPECT_EQ(listModeDuringFill, GL_COMPILE);
    EXPECT_TRUE(glIsList(shaftList));
    GLint listIndex = -1;
    glGetIntegerv(GL_LIST_INDEX, &listIndex);
    EXPECT_EQ(listIndex, 0) << "the shaft list was left open";

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 1.0f);
    EXPECT_EQ(clear[3], 0.0f);
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        GLfloat diffuse[4], specular[4], shininess;
        glGetMaterialfv(face, GL_DIFFUSE, diffuse);
        glGetMaterialfv(face, GL_SPECULAR, specular);
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(diffuse[i], 0.7f);
            EXPECT_FLOAT_EQ(specular[i], 1.0f);
        }
        EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
        EXPECT_FLOAT_EQ(specular[3], 1.0f);
        EXPECT_FLOAT_EQ(shininess, 100.0f);
    }
    for (GLenum cap : {GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_AUTO_NORMAL, GL_NORMALIZE}) {
        EXPECT_TRUE(glIsEnabled(cap)) << "capability " << cap;
    }
    for (GLenum cap : {GL_COLOR_MATERIAL, GL_CULL_FACE, GL_LIGHT1}) {
        EXPECT_FALSE(glIsEnabled(cap)) << "capability " << cap;
    }
}

TEST_F(Scene, ReshapeBuildsTheFittedProjectionAndModelview) {
    const ShaftDimensions entries[] = {dimensionsFor(20, 50, 5, 5), dimensionsFor(30, 0, 2, 12.5f),
                                       dimensionsFor(8, 10, 1, -3)};
    const WindowSize sizes[] = {{500, 500}, {500, 300}, {300, 500}};
    for (const ShaftDimensions& d : entries) {
        viewedShaft = d;
        for (const WindowSize& s : sizes) {
            SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
            glMatrixMode(GL_PROJECTION); // reshape must set the mode itself
            reshapeView(s.width, s.height);
            expectNoGlError("reshapeView");
            GLint mode = 0, viewport[4];
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            EXPECT_EQ(mode, GL_MODELVIEW);
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], s.width);
            EXPECT_EQ(viewport[3], s.height);
            expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX),
                             fittedProjection(s.width, s.height), 1e-5, "projection");
            expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), fittedModelview(d), 1e-6,
                             "modelview");
        }
    }
    viewedShaft = dimensionsFor(20, 50, 5, 5);
    reshapeView(500, 300);
    EXPECT_NEAR(currentMatrix(GL_PROJECTION_MATRIX)[5] / currentMatrix(GL_PROJECTION_MATRIX)[0],
                5.0 / 3.0, 1e-5)
        << "aspect of a 500 x 300 window";
    reshapeView(500, 500);
}

// The expected matrices use the view's own fit; its values are pinned here.
TEST_F(Scene, FitOfTheDefaultsScalesBy1Over67Point5AndMovesBackHalfTheThread) {
    viewedShaft = dimensionsFor(20, 50, 5, 5);
    reshapeView(500, 500);
    const Mat4 m = currentMatrix(GL_MODELVIEW_MATRIX);
    expectMatrixNear(m, multiply(multiply(camera(), scaling(1 / 67.5)), translation(0, 0, -12.5)),
                     1e-6, "defaults");
    EXPECT_FLOAT_EQ(fitScale(dimensionsFor(30, 0, 2, 12.5f)), 1 / 82.5f);
    EXPECT_FLOAT_EQ(fitScale(dimensionsFor(8, 10, 1, -3)), 1 / 7.5f);
}

TEST_F(Scene, FitPutsTheMiddleOfTheThreadAtTheViewCentreAndTheThreadInside) {
    const ShaftDimensions entries[] = {dimensionsFor(20, 50, 5, 5), dimensionsFor(30, 0, 2, 12.5f),
                                       dimensionsFor(2, 1, 0.5f, 100), dimensionsFor(100, 0, 1, 1)};
    for (const ShaftDimensions& d : entries) {
        viewedShaft = d;
        reshapeView(500, 500);
        const Mat4 p = currentMatrix(GL_PROJECTION_MATRIX), m = currentMatrix(GL_MODELVIEW_MATRIX);
        const double threadLength = double(d.turnCount) * d.pitch, r = d.threadSize / 2.0;
        const auto centre = project(p, m, 500, 500, {0, 0, threadLength / 2});
        EXPECT_NEAR(centre[0], 250, 1e-3);
        EXPECT_NEAR(centre[1], 250, 1e-3);
        const Mat4 mv = m;
        auto eye = [&](std::array<double, 3> q) {
            return std::array<double, 3>{mv[0] * q[0] + mv[4] * q[1] + mv[8] * q[2] + mv[12],
                                         mv[1] * q[0] + mv[5] * q[1] + mv[9] * q[2] + mv[13],
                                         mv[2] * q[0] + mv[6] * q[1] + mv[10] * q[2] + mv[14]};
        };
        const auto c = eye({0, 0, threadLength / 2});
        for (double z : {0.0, threadLength / 3, threadLength}) {
            for (int k = 0; k < 16; ++k) {
                const double a = k * M_PI / 8;
                const std::array<double, 3> q{r * std::cos(a), r * std::sin(a), z};
                const auto e = eye(q);
                EXPECT_LE(std::hypot(e[0] - c[0], e[1] - c[1], e[2] - c[2]), 1.0 / 3 + 1e-6);
                const auto w = project(p, m, 500, 500, q);
                EXPECT_GT(w[0], 0);
                EXPECT_LT(w[0], 500);
                EXPECT_GT(w[1], 0);
                EXPECT_LT(w[1], 500);
            }
        }
    }
}

TEST_F(Scene, CollapsedWindowAndZeroFitSumGiveFiniteMatrices) {
    viewedShaft = dimensionsFor(20, 50, 5, 5);
    reshapeView(500, 0);
    EXPECT_TRUE(allFinite(currentMatrix(GL_PROJECTION_MATRIX)));
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX), fittedProjection(500, 1), 1e-4,
                     "a height of 0 taken as 1");

    viewedShaft = dimensionsFor(0, 50, 5, 0); // turnCount * pitch + threadSize = 0
    reshapeView(500, 500);
    const Mat4 m = currentMatrix(GL_MODELVIEW_MATRIX);
    EXPECT_TRUE(allFinite(m));
    expectMatrixNear(m, camera(), 1e-6, "unscaled");
    viewedShaft = dimensionsFor(20, 50, 5, 5);
    reshapeView(500, 500);
}

TEST_F(Scene, EveryReshapeAsksForARedraw) {
    compile(dimensionsFor(20, 50, 5, 5));
    pumpEvents();
    ASSERT_EQ(pumpEvents(), 0) << "redraws without cause";
    for (const WindowSize& s : {WindowSize{500, 500}, WindowSize{500, 300}, WindowSize{500, 500}}) {
        reshapeView(s.width, s.height);
        EXPECT_EQ(pumpEvents(), 1);
    }
}

// The fitted picture of a short shaft lies wholly inside the view, so its
// outline can be checked against the camera; longer ones are compared with the
// committed pictures of real runs of the program.
TEST_F(Scene, DrawShowsTheLitGreyShaftFittedOnBlue) {
    const ShaftDimensions d = dimensionsFor(20, 0, 5, 5);
    compile(d);
    reshapeView(500, 500);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    drawScene();
    expectNoGlError("drawScene");
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_TRUE(std::equal(before, before + 16, after)) << "drawing changed the modelview";
    const Picture picture = readGlPicture(GL_FRONT);
    ASSERT_EQ(picture.width, 500);
    ASSERT_EQ(picture.height, 500);
    expectFittedShaft(picture, d);
    EXPECT_GT(summarise(picture).grey, 500 * 500 / 10);

    drawScene();
    EXPECT_EQ(readGlPicture(GL_FRONT).rgb, picture.rgb)
        << "a redraw without a resize changed the picture";
}

struct ReferenceCase {
    ShaftDimensions dims;
    const char* name;
};

TEST_F(Scene, DrawMatchesThePictureOfTheProgram) {
    const ReferenceCase cases[] = {{dimensionsFor(20, 50, 5, 5), "shaft-20-50-5-5"},
                                   {dimensionsFor(24, 30, 4, 3.5f), "shaft-24-30-4-3.5"}};
    for (const ReferenceCase& c : cases) {
        compile(c.dims);
        reshapeView(500, 500);
        drawScene();
        expectNoGlError("drawScene");
        EXPECT_TRUE(matchesReference(readGlPicture(GL_FRONT), c.name, sameRenderer));
    }
}

} // namespace

namespace {

// Turned half round and shrunk towards the thread's start, the far end faces
// the camera inside the view. Its face is flat, so every pixel of it has one
// shade: its normal leans 1/sqrt(3) towards the light, which shines from the
// viewer, giving 255 * (0.2 * 0.2 ambient + 0.7 / sqrt(3) diffuse) = 113.
// Without the face the view would go down the hollow shaft onto the inside of
// the start face, which turns away from the light and shows ambient only.
TEST(SceneFarEnd, PlainPartAndEndFaceAreDrawn) {
    const ShaftDimensions d = dimensionsFor(20, 10, 5, 5);
    viewedShaft = d;
    initScene(fillTestList, viewedShaft);
    reshapeView(500, 500);
    const Mat4 fitted = currentMatrix(GL_MODELVIEW_MATRIX);
    for (int i = 0; i < 18; ++i) {
        glRotatef(10.0f, 0.0f, 1.0f, 0.0f);
    }
    for (int i = 0; i < 8; ++i) {
        glScalef(0.9f, 0.9f, 0.9f);
    }
    drawScene();
    const Picture picture = readGlPicture(GL_FRONT);
    const Mat4 turned =
        multiply(multiply(fitted, rotation(180, 0, 1, 0)), scaling(std::pow(0.9, 8)));
    const Mat4 projection = currentMatrix(GL_PROJECTION_MATRIX);
    const double shaftEnd = 25 + 10 + 5 + 10, restRadius = 12.5;
    auto pixelOf = [&](std::array<double, 3> p) {
        const auto w = project(projection, turned, 500, 500, p);
        EXPECT_TRUE(w[0] >= 0 && w[0] < 500 && w[1] >= 0 && w[1] < 500) << "outside the view";
        return pixelAt(picture, std::clamp(int(w[0]), 0, 499), std::clamp(int(w[1]), 0, 499));
    };
    const Rgb face = pixelOf({0, 0, shaftEnd});
    ASSERT_TRUE(isGrey(face) && !isBackground(face))
        << "end face: (" << face.r << ", " << face.g << ", " << face.b << ")";
    EXPECT_NEAR(face.r, 255 * (0.04 + 0.7 / std::sqrt(3.0)), 3);
    for (double r : {0.2, 0.4, 0.6}) {
        for (int k = 0; k < 12; ++k) {
            const double a = k * M_PI / 6;
            const Rgb c =
                pixelOf({r * restRadius * std::cos(a), r * restRadius * std::sin(a), shaftEnd});
            EXPECT_NEAR(c.r, face.r, 1) << "radius " << r << " angle " << k;
            EXPECT_TRUE(isGrey(c));
        }
    }
    // The plain part's outline, from the shoulder to the end face, is shaft too.
    for (double z : {42.0, 46.0, 49.0}) {
        EXPECT_FALSE(isBackground(pixelOf({restRadius * 0.95, 0, z}))) << "z " << z;
    }
    reshapeView(500, 500);
}

} // namespace
