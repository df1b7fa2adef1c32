// What the page asks the program for (library_console.js): once the window
// is shown, the window keys of the program's table, for the page's buttons, so
// that a changed key changes its button; the four values as typed, for the
// picture's name and the saved picture's file name; how much of an answer
// the dialogue reads, which bounds the answers of a link; and the window's GL
// state set up again when the browser gives back a lost WebGL context.

#include "dialogue/dialogue.h"
#include "key_table/key_table.h"
#include "key_table/key_words.h"
#include "view/scene.h"
#include "web/shown_shaft.h"
#include "webgl_shim/display_lists.h"

#include <GL/gl.h>
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

namespace {

std::string text; // the last answer, alive until the next

} // namespace

// A line per key of the table, in its order: the letter, a tab, what it does,
// in the page's own words (UTF-8, "povečava").
extern "C" EMSCRIPTEN_KEEPALIVE const char* pageKeyButtons() {
    text.clear();
    for (const ViewKey& k : viewKeys) {
        text += std::string(1, k.letter) + "\t" + keyWords(k, Spelling::Utf8) + "\n";
    }
    return text.c_str();
}

// The four values separated by tabs: each as it was typed, or, where it kept
// its default, as %g writes the default.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pageShaftValues() {
    const ShaftDimensions& shaft = shownShaft();
    const double values[] = {shaft.threadSize, shaft.restLength, shaft.pitch, shaft.turnCount};
    text.clear();
    for (int i = 0; i < 4; ++i) {
        char value[32];
        snprintf(value, sizeof value, "%g", values[i]);
        text += (i > 0 ? "\t" : "") + (shownAnswers()[i].empty() ? value : shownAnswers()[i]);
    }
    return text.c_str();
}

// The most of one answer that the dialogue holds; a longer one is not read.
extern "C" EMSCRIPTEN_KEEPALIVE double pageLongestAnswer() {
    return static_cast<double>(longestAnswerText);
}

// The context came back empty: the fixed state, the shaft's list from what it
// captured and the viewport, without the shaft being built again. The view's
// matrices are the emulation's, which kept them.
extern "C" EMSCRIPTEN_KEEPALIVE void pageRestoreContext(int width, int height) {
    setSceneState();
    shimRestoreLists();
    glViewport(0, 0, width, height);
}
