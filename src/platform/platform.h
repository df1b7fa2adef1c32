#pragma once

// The moments of the start-up where the platforms differ, in the order main
// reaches them. Each platform's folder beside this header (x11, windows, web)
// defines all of them, for the reasons its own comments give; CMake builds
// the one folder of the platform the program is built for.

#include "record/shaft_dimensions.h"

#include <cstdio>

// First thing in main, before anything opens a file: the standard streams
// are made safe to use. False where the program cannot go on; it then ends
// with status 1.
bool holdTheStandardStreams();

// Right before glutInit, with the command line that it will see, after
// glutInitWindowSize and after the program's own options were answered.
void beforeGlutInit(int argc, char** argv);

// Once, when the first prompt is on the console and nothing has been read from
// in (the dialogue's firstAnswerAwaited): the time a person takes to answer is
// the program's to use. After glutInit and glutInitDisplayMode.
void whileTheFirstAnswerIsAwaited(FILE* in);

// Right after glutCreateWindow, before the scene is set up, with what the
// dialogue read: the record and the text each value was read from.
void afterTheWindowIsCreated(const ShaftDimensions& shaft, const TypedAnswers& typed);
