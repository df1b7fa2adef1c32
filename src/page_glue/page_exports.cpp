// What the page asks the program for once the window is shown
// (library_console.js): the window keys of the program's table, for the
// page's buttons, so that a changed key changes its button; and the four
// entered values, for the picture's name and the saved picture's file name.

#include "app/shaft_record.h"
#include "key_table/key_table.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

namespace {

const char* const axisNames[] = {"x", "y", "z"};

// The one axis of a turn or a move; the table has one per key.
int axisOf(const ViewKey& k) {
    return k.x != 0.0f ? 0 : k.y != 0.0f ? 1 : 2;
}

float along(const ViewKey& k, int axis) {
    return axis == 0 ? k.x : axis == 1 ? k.y : k.z;
}

std::string wordsFor(const ViewKey& k) {
    char text[80];
    switch (k.change) {
    case ViewChange::Turn:
        snprintf(text, sizeof text, "rotacija okrog %s osi", axisNames[axisOf(k)]);
        break;
    case ViewChange::Scale:
        snprintf(text, sizeof text, "%s", k.x > 1.0f ? "povecava" : "pomanjsava");
        break;
    case ViewChange::Move:
        snprintf(text, sizeof text, "translacija v %s osi za %+g", axisNames[axisOf(k)],
                 static_cast<double>(along(k, axisOf(k))));
        break;
    }
    return text;
}

std::string text; // the last answer, alive until the next

} // namespace

// A line per key of the table, in its order: the letter, a tab, what it does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pageKeyButtons() {
    text.clear();
    for (const ViewKey& k : viewKeys) {
        text += std::string(1, k.letter) + "\t" + wordsFor(k) + "\n";
    }
    return text.c_str();
}

// The four entered values, as %g writes them, separated by tabs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pageShaftValues() {
    char values[128];
    snprintf(values, sizeof values, "%g\t%g\t%g\t%g",
             static_cast<double>(shaftDimensions.threadSize), shaftDimensions.restLength,
             static_cast<double>(shaftDimensions.pitch),
             static_cast<double>(shaftDimensions.turnCount));
    text = values;
    return text.c_str();
}
