#pragma once

// What a key of the table does, in words: one home for --help's list and the
// page's buttons and status. The console keeps to ASCII, as its fixed key help
// does ("povecava"); the page's own words are spelt with č, š and ž, in UTF-8
// ("povečava"), so that speech reads them as the words they are.

#include "key_table/key_table.h"

#include <cstdio>
#include <string>

enum class Spelling { Ascii, Utf8 };

inline const char* axisName(int axis) {
    static const char* const names[] = {"x", "y", "z"};
    return names[axis];
}

// A key's x, y or z.
inline float component(const ViewKey& k, int axis) {
    return axis == 0 ? k.x : axis == 1 ? k.y : k.z;
}

// The one axis of a turn or a move; the table has one per key.
inline int axisOf(const ViewKey& k) {
    return k.x != 0.0f ? 0 : k.y != 0.0f ? 1 : 2;
}

constexpr const char* turnWord = "rotacija";
constexpr const char* moveWord = "translacija";

inline const char* scaleWord(const ViewKey& k, Spelling spelling) {
    if (k.x > 1.0f) {
        return spelling == Spelling::Ascii ? "povecava" : "povečava";
    }
    return spelling == Spelling::Ascii ? "pomanjsava" : "pomanjšava";
}

// One key's words: "rotacija okrog x osi", "povecava", "translacija v x osi za +1".
inline std::string keyWords(const ViewKey& k, Spelling spelling) {
    char text[80];
    switch (k.change) {
    case ViewChange::Turn:
        snprintf(text, sizeof text, "%s okrog %s osi", turnWord, axisName(axisOf(k)));
        break;
    case ViewChange::Scale:
        snprintf(text, sizeof text, "%s", scaleWord(k, spelling));
        break;
    case ViewChange::Move:
        snprintf(text, sizeof text, "%s v %s osi za %+g", moveWord, axisName(axisOf(k)),
                 static_cast<double>(component(k, axisOf(k))));
        break;
    }
    return text;
}
