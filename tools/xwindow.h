#pragma once

// Driving a top-level window of another process from outside, as a user would:
// find it by its title, read its pixels, press keys, click, resize and close it.

#include "tools/picture.h"

#include <X11/Xlib.h>

#include <string>

// Opens the display named by DISPLAY, trying again for up to timeoutMs: an X
// server that has just seen a client leave may refuse the next one for a
// moment. nullptr when it never answered.
Display* openDisplay(int timeoutMs = 5000);

// The first top-level window whose title is exactly title, or 0.
Window findWindowByTitle(Display* display, const std::string& title);

// Polls for the window for up to timeoutMs; 0 when it did not appear.
Window waitForWindow(Display* display, const std::string& title, int timeoutMs);

// Moves the window to the screen's top left corner. GLUT, without a window
// manager, puts it at (-1, -1), where its first row and column cannot be read.
void moveIntoView(Display* display, Window window);

// The size of the window's client area.
void windowSize(Display* display, Window window, int& width, int& height);

// The window's pixels, rows from the bottom up. Empty when it cannot be read.
Picture grabWindow(Display* display, Window window);

// Presses and releases one key with the window focused, through XTest.
void pressKey(Display* display, Window window, const char* keyName);

// Presses the left button at (x, y) of the window, drags to (x2, y2), releases.
void dragPointer(Display* display, Window window, int x, int y, int x2, int y2);

void resizeWindow(Display* display, Window window, int width, int height);

// Asks the window to close, as a window manager's close button does.
void requestClose(Display* display, Window window);

void sleepMs(int ms);
