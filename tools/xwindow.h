#pragma once

// Driving a top-level window of another process from outside, as a user would:
// find it by its title, read its pixels, press keys, click, resize and close it.

#include "tools/picture.h"

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

// Opens the display named by DISPLAY, trying again for up to timeoutMs: an X
// server that has just seen a client leave may refuse the next one for a
// moment. nullptr when it never answered.
Display* openDisplay(int timeoutMs = 5000);

// From here on, errors about windows that vanish between two requests are
// ignored rather than ending the process: windows of other clients come and
// go while they are looked at.
void ignoreXErrors();

// Calls visit for every window below parent, at any depth (a window manager
// puts a window into its frame), parents before their children, until visit
// returns false. Ignores errors as ignoreXErrors does.
void walkWindows(Display* display, Window parent, const std::function<bool(Window)>& visit);

// The window's title, or empty.
std::string windowName(Display* display, Window window);

// A window property of 32-bit items, or empty.
std::vector<unsigned long> windowProperty(Display* display, Window window, const char* name);

// The windows at any depth for which ours holds that are viewable: mapped,
// and inside a mapped frame.
std::vector<Window> viewableWindows(Display* display, const std::function<bool(Window)>& ours);

// The first window at any depth whose title is exactly title, or 0.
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

// Presses and releases one key as the keyboard sends it: to whichever window
// has the focus.
void typeKey(Display* display, const char* keyName);

// Presses the left button at (x, y) of the window, drags to (x2, y2), releases.
void dragPointer(Display* display, Window window, int x, int y, int x2, int y2);

void resizeWindow(Display* display, Window window, int width, int height);

// The events that a window manager takes on the root window.
constexpr long windowManagerEvents = SubstructureRedirectMask | SubstructureNotifyMask;

// Sends a client message of type about window, with two 32-bit values, to
// destination: the window itself, or the root window with
// windowManagerEvents for the window manager.
void sendClientMessage(Display* display, Window destination, long eventMask, Window window,
                       const char* type, long first, long second);

// Asks the window to close, as a window manager's close button does: the
// WM_DELETE_WINDOW message that a window manager sends the client.
void requestClose(Display* display, Window window);

// Asks the window manager to close the window, as a pager or a task bar does
// (_NET_CLOSE_WINDOW); the window manager then asks the client.
void requestCloseThroughWindowManager(Display* display, Window window);

// Polls the window until two grabs in a row agree (the frame is finished) and
// satisfy wanted; an empty picture when that does not happen within
// timeoutMs. An empty grab is never given to wanted. lastGrabEmpty, when
// given, tells whether the grabs were still coming back empty at the
// deadline: the window could not be read at all (it is gone, or not mapped).
Picture waitForSettledPicture(Display* display, Window window,
                              const std::function<bool(const Picture&)>& wanted, int timeoutMs,
                              bool* lastGrabEmpty = nullptr);
