#pragma once

// Mesa's software renderer compiles the shaders of the lit shaft at the first
// drawing of a context, and a context of its own takes some time to make: the
// first picture after the last answer waited for both. So while the program
// waits for a person to type the first answer, it makes the context that the
// window will have and draws a small shaft in it, off screen, on a window that
// is never shown; glutCreateWindow then takes that context for the window
// (GLUT_USE_CURRENT_CONTEXT), whose first picture finds what it needs
// compiled.
//
// Only where a person is awaited: answers already waiting in stdin (a pipe, a
// file) skip it, so that piped answers get their picture as soon as ever, and
// nothing of it comes before the first prompt. Answers that come while it
// runs wait for at most one of its two steps (the context, the drawing). It
// leaves nothing the first picture does not set again: the small shaft's list
// is deleted, and its window goes once the real one has the context.
//
// It draws on the connection that glutInit took. A build with NAVOJNA_WARM_UP
// off (CMake) does not call it (start.cpp), for bench/measure.sh to measure the
// program without it.

#include <cstdio>

// Call once the first prompt is on the console, before anything is read from
// in, and after glutInit and glutInitDisplayMode(GLUT_DEPTH). Where anything
// of it fails (no GLX, no visual), it draws nothing, and the window makes its
// own context as without it.
void warmUpWhileTheFirstAnswerIsAwaited(FILE* in);

// Call right after glutCreateWindow: the hidden window goes, and GLUT makes
// new contexts again.
void endTheWarmUp();
