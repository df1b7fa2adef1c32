// What the page asks the program for (page_calls.json lists each call): what
// only the program knows (its window keys, the values as typed, how much of
// an answer it reads, whether a link's answers are read) and what only it can
// do (its GL state set up again).

#include "dialogue/dialogue.h"
#include "key_table/key_table.h"
#include "key_table/key_words.h"
#include "number_read/number_read.h"
#include "view/scene.h"
#include "web/shown_shaft.h"
#include "webgl_shim/display_lists.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string pageReply; // the last reply to the page, alive until the next
std::string linkText;  // a link's answers, written by the page (pageLinkText)

} // namespace

// A line per key of the table, in its order: the letter, a tab, what it does,
// in the page's own words (UTF-8, "povečava"), and for a turn a tab and its
// step in degrees, which the page's gestures and the saved picture's name
// count by.
extern "C" const char* pageKeyButtons() {
    pageReply.clear();
    for (const ViewKey& k : viewKeys) {
        pageReply += std::string(1, k.letter) + "\t" + keyWords(k, Spelling::Utf8);
        if (k.change == ViewChange::Turn) {
            char step[32];
            snprintf(step, sizeof step, "\t%g", static_cast<double>(turnStep));
            pageReply += step;
        }
        pageReply += "\n";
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

// Room for a link's answers, size bytes of UTF-8 with a line end between two
// lines, which the page writes there before it asks pageLinkAnswerTooLong.
extern "C" char* pageLinkText(int size) {
    linkText.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    return linkText.data();
}

namespace {

// Whether the dialogue, given text as its input, meets an answer longer than
// it reads, which it would refuse only after a long read: it skips the blanks
// before each of its four answers, line ends too, and reads a number where
// the answer begins, holding one byte more than the longest it reads. An
// answer that is no number ends the dialogue there, and what follows it, or
// follows the four, is never read.
bool answerTooLong(const std::string& text) {
    std::size_t at = 0;
    for (int answer = 0; answer < 4; ++answer) {
        while (at < text.size() && text[at] != '\0' &&
               std::strchr(" \t\n\v\f\r", text[at]) != nullptr) {
            ++at;
        }
        if (at == text.size()) {
            return false; // the rest is typed
        }
        const std::size_t held = std::min(text.size() - at, longestAnswerText + 1);
        double value = 0;
        std::size_t taken = 0;
        if (readNumber(text.data() + at, held, &value, &taken) != 1) {
            return false;
        }
        if (taken > longestAnswerText) {
            return true;
        }
        at += taken;
    }
    return false;
}

} // namespace

// Whether the link's answers, as pageLinkText holds them, hold one longer
// than the dialogue reads; the room is given back.
extern "C" int pageLinkAnswerTooLong() {
    const bool tooLong = answerTooLong(linkText);
    std::string().swap(linkText);
    return tooLong ? 1 : 0;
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
