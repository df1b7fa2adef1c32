#pragma once

// Mesa's software renderer compiles the shaders of the lit shaft at the first
// drawing of a process, and the first picture after the last answer waited
// for that. On X the program draws a small shaft once, before the dialogue, in
// a context of its own on a window that is never shown, through the
// connection of the check for a gone window manager; the driver has then
// loaded and compiled what the window's first picture needs. The dialogue
// does not wait for it: it comes once the drawing is done, before the first
// prompt. Nothing of it stays: its context, window and connection go.
//
// Only X has it (NAVOJNA_X11, as for gone_window_manager.h).

#if defined(NAVOJNA_X11)
// Call after glutInit (whose display is open, so the server keeps its state
// when this one closes) and before the dialogue. Where anything of it fails
// (no GLX, no visual), it draws nothing; the program goes on as without it.
void warmUpTheDriver();
#else
inline void warmUpTheDriver() {}
#endif
