/*
 * Drives windows of other X clients over one display connection: finds them in the window tree,
 * reads their pixels and sends them input or messages. Searches share one recursive walk, which
 * also installs a process-wide error handler, so requests made after a search survive a window
 * that has gone. Calls that send input or change a window end in XSync, so the server has
 * processed the requests on return, though the other program may not have reacted yet. Waiting is
 * therefore done by polling, for a title or for a picture that stops changing.
 */
#include "tools/xwindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tools/wait_until.h"

namespace {

// Xlib's default handler prints the error and exits the process. With this one the failed call
// just returns its failure value, which callers test. Xlib ignores the returned 0.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0; // a window may vanish between two requests
}

// Pre-order walk below parent; false once visit has asked to stop.
bool walk(Display* display, Window parent, const std::function<bool(Window)>& visit) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) {
        // A parent that vanished has no children to visit, but its siblings still do, so this
        // counts as "go on" rather than as a stop.
        return true;
    }
    bool goOn = true;
    for (unsigned int i = 0; i < count && goOn; ++i) {
        // The && keeps the order: a window is visited before its children, and a visit that
        // returns false prevents the descent as well as the rest of the loop.
        goOn = visit(children[i]) && walk(display, children[i], visit);
    }
    if (children) {
        XFree(children);
    }
    return goOn;
}

} // namespace

void ignoreXErrors() {
    // The handler belongs to the whole process, not to one display, and stays in place after the
    // call. Setting it again is harmless.
    XSetErrorHandler(ignoreErrors);
}

void walkWindows(Display* display, Window parent, const std::function<bool(Window)>& visit) {
    ignoreXErrors();
    walk(display, parent, visit);
}

std::string windowName(Display* display, Window window) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        text = name;
        XFree(name);
    }
    return text;
}

std::vector<unsigned long> windowProperty(Display* display, Window window, const char* name) {
    std::vector<unsigned long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    // The length is counted in 32-bit units, so at most the first 64 items are read; a longer
    // property is cut there.
    if (XGetWindowProperty(display, window, atom, 0, 64, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
            // Xlib hands over format 32 data as an array of long, even where long has 64 bits, so
            // stepping through it in 4-byte units would misread it.
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
}

std::vector<Window> viewableWindows(Display* display, const std::function<bool(Window)>& ours) {
    std::vector<Window> viewable;
    walkWindows(display, DefaultRootWindow(display), [&](Window w) {
        XWindowAttributes a{};
        if (ours(w) && XGetWindowAttributes(display, w, &a) != 0 && a.map_state == IsViewable) {
            viewable.push_back(w);
        }
        return true;
    });
    return viewable;
}

Window findWindowByTitle(Display* display, const std::string& title) {
    Window found = 0;
    walkWindows(display, DefaultRootWindow(display), [&](Window w) {
        if (windowName(display, w) == title) {
            found = w;
        }
        return found == 0;
    });
    return found;
}

Window waitForWindow(Display* display, const std::string& title, int timeoutMs) {
    Window found = 0;
    waitUntil([&] { return (found = findWindowByTitle(display, title)) != 0; }, timeoutMs);
    return found;
}

void moveIntoView(Display* display, Window window) {
    XMoveWindow(display, window, 0, 0);
    XSync(display, False);
}

void windowSize(Display* display, Window window, int& width, int& height) {
    // Zeroed first, so a window that cannot be queried reports 0 by 0, which grabWindow takes as
    // unreadable.
    XWindowAttributes a{};
    XGetWindowAttributes(display, window, &a);
    width = a.width;
    height = a.height;
}

Picture grabWindow(Display* display, Window window) {
    Picture p;
    int width = 0, height = 0;
    windowSize(display, window, width, height);
    if (width <= 0 || height <= 0) {
        return p;
    }
    // The server refuses this for a window that is unmapped or reaches outside the screen. The
    // result is null only if ignoreXErrors has run before; otherwise the error ends the process.
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return p;
    }
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // X counts rows from the top and Picture from the bottom: with height 500, y = 0 reads
            // image row 499.
            const unsigned long v = XGetPixel(image, x, height - 1 - y);
            std::uint8_t* q = &p.rgb[3 * (static_cast<std::size_t>(y) * width + x)];
            // The shifts assume 8 bits a channel with red in bits 16 to 23. A pixel 0x0000FF
            // becomes (0, 0, 255), the background blue.
            q[0] = static_cast<std::uint8_t>((v & image->red_mask) >> 16);
            q[1] = static_cast<std::uint8_t>((v & image->green_mask) >> 8);
            q[2] = static_cast<std::uint8_t>(v & image->blue_mask);
        }
    }
    XDestroyImage(image);
    return p;
}

void pressKey(Display* display, Window window, const char* keyName) {
    // XTest key events carry no target window and go wherever the focus is, so the focus must be
    // set first.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    typeKey(display, keyName);
}

void typeKey(Display* display, const char* keyName) {
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

void dragPointer(Display* display, Window window, int x, int y, int x2, int y2) {
    Window child;
    int rootX = 0, rootY = 0;
    // XTest moves the pointer in root coordinates, so the window's origin on the screen is added
    // to each point.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                          &child);
    const int screen = DefaultScreen(display);
    XTestFakeMotionEvent(display, screen, rootX + x, rootY + y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    for (int step = 1; step <= 8; ++step) {
        // Multiplying before dividing makes step 8 land exactly on the end point: from x = 10 to
        // 15, step 1 adds 5 * 1 / 8 = 0 and step 8 adds 5.
        XTestFakeMotionEvent(display, screen, rootX + x + (x2 - x) * step / 8,
                             rootY + y + (y2 - y) * step / 8, CurrentTime);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void resizeWindow(Display* display, Window window, int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

void sendClientMessage(Display* display, Window destination, long eventMask, Window window,
                       const char* type, long first, long second) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = second;
    XSendEvent(display, destination, False, eventMask, &e);
    XSync(display, False);
}

void requestClose(Display* display, Window window) {
    // With an empty event mask the server delivers the event to the client that created the
    // window. It is only a request: the client decides whether to close.
    sendClientMessage(display, window, NoEventMask, window, "WM_PROTOCOLS",
                      static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False)),
                      CurrentTime);
}

void requestCloseThroughWindowManager(Display* display, Window window) {
    // 2: from a pager or a task bar, a user's request
    sendClientMessage(display, DefaultRootWindow(display), windowManagerEvents, window,
                      "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

Picture waitForSettledPicture(Display* display, Window window,
                              const std::function<bool(const Picture&)>& wanted, int timeoutMs,
                              bool* lastGrabEmpty) {
    // last starts as an empty 0 by 0 picture, so the first readable grab cannot match it and at
    // least two grabs are needed.
    Picture last, settled;
    bool empty = false;
    waitUntil(
        [&] {
            Picture p = grabWindow(display, window);
            empty = p.width == 0 || p.height == 0 || p.rgb.empty();
            if (!empty && p.width == last.width && p.height == last.height && p.rgb == last.rgb &&
                wanted(p)) {
                settled = std::move(p);
                return true;
            }
            // Empty grabs are stored too, so a window that was briefly unreadable needs two fresh
            // equal grabs.
            last = std::move(p);
            return false;
        },
        timeoutMs, 50);
    if (lastGrabEmpty) {
        *lastGrabEmpty = empty;
    }
    return settled;
}

Display* openDisplay(int timeoutMs) {
    Display* display = nullptr;
    waitUntil([&] { return (display = XOpenDisplay(nullptr)) != nullptr; }, timeoutMs);
    return display;
}
