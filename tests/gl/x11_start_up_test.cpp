// The program's X start-up in this process, on the test run's display: the
// connection that glutInit takes, and the warm-up while the first answer is
// awaited. glutInit runs once a process, and CTest runs each test in a process
// of its own.

// GoogleTest before Xlib: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "mesh/shaft_strips.h"
#include "support/dimensions.h"
#include "support/gl_window.h"
#include "view/scene.h"
#include "x11/driver_warm_up.h"
#include "x11/gone_window_manager.h"
#include "x11/start_up.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int side = 500; // the program's window

// The program's start-up up to the dialogue, with the command line given.
void startAsTheProgram(std::vector<std::string> words) {
    static std::vector<std::string> kept; // GLUT keeps argv
    kept = std::move(words);
    kept.insert(kept.begin(), "x11_start_up_test");
    static std::vector<char*> argv;
    for (std::string& w : kept) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    int argc = static_cast<int>(kept.size());
    glutInitWindowSize(side, side);
    openTheDisplayForGlut(argc, argv.data());
    glutInit(&argc, argv.data());
    glutInitDisplayMode(GLUT_DEPTH);
}

std::set<Window> topLevelWindows(Display* display) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::set<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        windows.insert(children, children + count);
        XFree(children);
    }
    return windows;
}

// Input as the dialogue's stdin may be: a pipe whose writer has written
// nothing yet (a person at a terminal has typed nothing), or one that holds
// answers, or has ended, or a file.
struct Input {
    FILE* in = nullptr;
    int writer = -1;
};

Input pipeInput(const std::string& written, bool ended) {
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    Input input{fdopen(ends[0], "r"), ends[1]};
    if (!written.empty() && write(input.writer, written.data(), written.size()) < 0) {
        return {};
    }
    if (ended) {
        close(input.writer);
        input.writer = -1;
    }
    return input;
}

void closeInput(Input& input) {
    if (input.in != nullptr) {
        fclose(input.in);
    }
    if (input.writer >= 0) {
        close(input.writer);
    }
}

// The current context's state, as far as GL 1 lets it be read back: every
// value glGetFloatv answers among the enums of GL 1's state tables, each
// enable, the light and material values, the names that are lists, and the
// error state. Each entry is named by its enum.
std::map<std::string, std::vector<float>> glState() {
    std::map<std::string, std::vector<float>> state;
    auto name = [](const char* what, unsigned value) {
        char text[32];
        snprintf(text, sizeof text, "%s 0x%04X", what, value);
        return std::string(text);
    };
    constexpr float unset = -12345.5f; // no GL value is this
    const std::pair<GLenum, GLenum> ranges[] = {
        {0x0B00, 0x0DFF}, {0x2A00, 0x2A2F}, {0x8000, 0x80FF}, {0x8450, 0x8460}};
    for (const auto& [first, last] : ranges) {
        for (GLenum e = first; e <= last; ++e) {
            std::vector<float> values(64, unset);
            glGetFloatv(e, values.data());
            if (glGetError() != GL_NO_ERROR) {
                continue; // not a value of this GL
            }
            std::vector<float> got;
            for (float v : values) {
                if (v == unset) {
                    break;
                }
                got.push_back(v);
            }
            state[name("get", e)] = got;
        }
    }
    for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light) {
        for (GLenum p = GL_AMBIENT; p <= GL_QUADRATIC_ATTENUATION; ++p) {
            std::vector<float> values(4, unset);
            glGetLightfv(light, p, values.data());
            state[name("light", (light - GL_LIGHT0) << 12 | p)] = values;
        }
    }
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS}) {
            std::vector<float> values(4, unset);
            glGetMaterialfv(face, p, values.data());
            state[name("material", face << 16 | p)] = values;
        }
    }
    for (GLuint list = 1; list <= 64; ++list) {
        state[name("is list", list)] = {glIsList(list) ? 1.0f : 0.0f};
    }
    state["error"] = {static_cast<float>(glGetError())};
    return state;
}

// The window's first picture, as the program draws it, and the state after it.
struct FirstPicture {
    Picture picture;
    std::map<std::string, std::vector<float>> state;
};

FirstPicture drawTheFirstPicture(const ShaftDimensions& d) {
    initScene(emitShaftStrips, d);
    reshapeView(side, side);
    drawScene();
    FirstPicture first;
    first.picture = readGlPicture(GL_FRONT);
    first.state = glState();
    return first;
}

// -1 where the sizes differ.
int differingPixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) {
        return -1;
    }
    int differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        differing +=
            a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    }
    return differing;
}

// glutInit takes the connection that was opened for it: the last -display's,
// as freeglut opens it, or DISPLAY's.
class HeldConnection : public testing::TestWithParam<int> {};

TEST_P(HeldConnection, IsTheOneGlutInitTakesAndTheWindowHas) {
    const char* display = getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the test needs an X display";
    if (GetParam() == 0) {
        startAsTheProgram({});
    } else {
        startAsTheProgram({"-display", ":nowhere", "-display", display});
    }
    Display* held = glutConnection();
    ASSERT_NE(held, nullptr) << "glutInit opened a connection of its own";
    glutCreateWindow("Navojna gred, start-up test");
    EXPECT_EQ(glXGetCurrentDisplay(), held);
}

INSTANTIATE_TEST_SUITE_P(DisplayOptions, HeldConnection, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("DisplayOfTheEnvironment")
                                                    : std::string("TheLastOfTwoDisplayOptions");
                         });

// The program's start-up to the dialogue, and the top-level windows there
// are before its warm-up.
class WarmUp : public testing::Test {
  protected:
    void SetUp() override {
#if !defined(NAVOJNA_WARM_UP)
        GTEST_SKIP() << "built without the warm-up (NAVOJNA_WARM_UP off)";
#endif
        startAsTheProgram({});
        display = glutConnection();
        ASSERT_NE(display, nullptr);
        before = topLevelWindows(display);
    }

    Display* display = nullptr;
    std::set<Window> before;
};

// While a person types, the window's context is made and the sample drawn in
// it. What the window gets from it: that context, with no list, and no state
// that its first picture does not set again; nothing else stays.
TEST_F(WarmUp, LeavesTheWindowItsContextAndNothingTheFirstPictureDoesNotSet) {
    Input typing = pipeInput("", false);
    warmUpWhileTheFirstAnswerIsAwaited(typing.in);
    const GLXContext warmed = glXGetCurrentContext();
    const GLXDrawable hidden = glXGetCurrentDrawable();
    ASSERT_NE(warmed, nullptr) << "no warm-up with nothing typed yet";
    for (GLuint list = 1; list <= 64; ++list) {
        EXPECT_FALSE(glIsList(list)) << "list " << list << " stayed";
    }
    EXPECT_EQ(glutGet(GLUT_RENDERING_CONTEXT), GLUT_USE_CURRENT_CONTEXT);

    glutCreateWindow("Navojna gred, warmed");
    EXPECT_EQ(glXGetCurrentContext(), warmed) << "the window made a context of its own";
    const GLXDrawable window = glXGetCurrentDrawable();
    endTheWarmUp();
    EXPECT_TRUE(windowIsGone(display, hidden)) << "the warm-up's window stayed";
    std::set<Window> added = topLevelWindows(display);
    for (Window w : before) {
        added.erase(w);
    }
    EXPECT_EQ(added, std::set<Window>{window}) << "windows other than the program's stayed";
    EXPECT_EQ(glutGet(GLUT_RENDERING_CONTEXT), GLUT_CREATE_NEW_CONTEXT);
    const ShaftDimensions shaft = dimensionsFor(20, 50, 5, 5);
    const FirstPicture warm = drawTheFirstPicture(shaft);

    // The same first picture in a context GLUT makes anew, as without the
    // warm-up.
    glutInitWindowPosition(side + 20, 0);
    glutCreateWindow("Navojna gred, not warmed");
    ASSERT_NE(glXGetCurrentContext(), warmed);
    const FirstPicture fresh = drawTheFirstPicture(shaft);
    EXPECT_EQ(differingPixels(warm.picture, fresh.picture), 0);
    for (const auto& [what, values] : fresh.state) {
        const auto found = warm.state.find(what);
        ASSERT_NE(found, warm.state.end()) << what << " is not in the warmed context's state";
        EXPECT_EQ(found->second, values) << what << " differs from a new context's";
    }
    EXPECT_EQ(warm.state.size(), fresh.state.size());
    closeInput(typing);
}

// Answers that are there already, or an input that holds its end, mean no
// person to wait for: nothing is made, and the window makes its own context.
TEST_F(WarmUp, InputThatHoldsSomethingSkipsIt) {
    struct Case {
        const char* name;
        Input input;
    };
    Case cases[] = {{"answers in a pipe", pipeInput("20 50 5 5\n", false)},
                    {"a pipe at its end", pipeInput("", true)},
                    {"a file", {fopen("/dev/null", "r"), -1}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.input.in, nullptr);
        warmUpWhileTheFirstAnswerIsAwaited(c.input.in);
        EXPECT_EQ(glXGetCurrentContext(), nullptr);
        EXPECT_EQ(glutGet(GLUT_RENDERING_CONTEXT), GLUT_CREATE_NEW_CONTEXT);
        EXPECT_EQ(topLevelWindows(display), before);
        closeInput(c.input);
    }
    glutCreateWindow("Navojna gred, not warmed");
    endTheWarmUp();
    EXPECT_NE(glXGetCurrentContext(), nullptr);
    EXPECT_EQ(topLevelWindows(display).size(), before.size() + 1);
}

} // namespace
