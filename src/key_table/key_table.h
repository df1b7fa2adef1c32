#pragma once

// The window's keys in one table: what each letter does to the model. handleKey
// acts on it and --help lists it. The dialogue's own key help keeps its fixed
// text.

enum class ViewChange { Turn, Scale, Move };

struct ViewKey {
    char letter; // upper case; lower case acts alike
    ViewChange change;
    float x, y, z; // a turn's axis, a scale's factors or a move's offset
};

constexpr float turnStep = 10.0f; // degrees
constexpr float enlarge = 1.1f;
constexpr float shrink = 0.9f; // not 1/1.1: P then M leaves 0.99
constexpr float moveStep = 1.0f;

constexpr ViewKey viewKeys[] = {
    {'C', ViewChange::Turn, 1.0f, 0.0f, 0.0f},
    {'V', ViewChange::Turn, 0.0f, 1.0f, 0.0f},
    {'Z', ViewChange::Turn, 0.0f, 0.0f, 1.0f},
    {'P', ViewChange::Scale, enlarge, enlarge, enlarge},
    {'M', ViewChange::Scale, shrink, shrink, shrink},
    {'L', ViewChange::Move, moveStep, 0.0f, 0.0f},
    {'J', ViewChange::Move, -moveStep, 0.0f, 0.0f},
    {'U', ViewChange::Move, 0.0f, moveStep, 0.0f},
    {'K', ViewChange::Move, 0.0f, -moveStep, 0.0f},
    {'H', ViewChange::Move, 0.0f, 0.0f, moveStep},
    {'N', ViewChange::Move, 0.0f, 0.0f, -moveStep},
};
