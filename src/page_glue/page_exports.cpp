// What the page asks the program for (page_calls.json lists each call): what
// only the program knows (its window keys, the values as typed, how much of
// an answer it reads) and what only it can do (its GL state set up again).

#include "dialogue/dialogue.h"
#include "key_table/key_table.h"
#include "key_table/key_words.h"
#include "view/scene.h"
#include "web/shown_shaft.h"
#include "webgl_shim/display_lists.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>

namespace {

std::string pageReply; // the last reply to the page, alive until the next

} // namespace

// A line per key of the table, in its order: the letter, a tab, what it does,
// in the page's own words (UTF-8, "povečava").
extern "C" const char* pageKeyButtons() {
    pageReply.clear();
    for (const ViewKey& k : viewKeys) {
        pageReply += std::string(1, k.letter) + "\t" + keyWords(k, Spelling::Utf8) + "\n";
    }
    return pageReply.c_str();
}

// The four values separated by tabs: each as it was typed, or, where it kept
// its default, as %g writes the default.
extern "C" const char* pageShaftValues() {
    const ShaftDimensions& shaft = shownShaft();
    const double values[] = {shaft.threadSize, shaft.restLength, shaft.pitch, shaft.turnCount};
    pageReply.clear();
    for (int i = 0; i < 4; ++i) {
        char value[32];
        snprintf(value, sizeof value, "%g", values[i]);
        pageReply += (i > 0 ? "\t" : "") + (shownAnswers()[i].empty() ? value : shownAnswers()[i]);
    }
    return pageReply.c_str();
}

// The most of one answer that the dialogue holds; a longer one is not read.
extern "C" double pageLongestAnswer() {
    return static_cast<double>(longestAnswerText);
}

// The context came back empty: the fixed state, the shaft's list compiled
// again by the mesh from the record (no list keeps a copy of its vertices)
// and the viewport. The view's matrices are the emulation's, which kept them.
// Whether the shaft's list draws again (while the dialogue runs, the warm-up's
// small one; true before that, when there is none).
extern "C" bool pageRestoreContext(int width, int height) {
    setSceneState();
    shimForgetBuffers();
    compileShaftListAgain();
    glViewport(0, 0, width, height);
    return shaftList == 0 || shimListDraws(shaftList);
}
