#include "tools/xwindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

bool hasTitle(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return false;
    }
    const bool same = title == name;
    XFree(name);
    return same;
}

Window search(Display* display, Window parent, const std::string& title, int depth) {
    Window root, up, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (hasTitle(display, children[i], title)) {
            found = children[i];
        } else if (depth < 2) {
            found = search(display, children[i], title, depth + 1);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0; // a window may vanish between two requests
}

} // namespace

Window findWindowByTitle(Display* display, const std::string& title) {
    XSetErrorHandler(ignoreErrors);
    return search(display, DefaultRootWindow(display), title, 0);
}

Window waitForWindow(Display* display, const std::string& title, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        if (Window w = findWindowByTitle(display, title)) {
            return w;
        }
        sleepMs(20);
    }
    return 0;
}

void moveIntoView(Display* display, Window window) {
    XMoveWindow(display, window, 0, 0);
    XSync(display, False);
}

void windowSize(Display* display, Window window, int& width, int& height) {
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
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return p;
    }
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long v = XGetPixel(image, x, height - 1 - y);
            std::uint8_t* q = &p.rgb[3 * (static_cast<std::size_t>(y) * width + x)];
            q[0] = static_cast<std::uint8_t>((v & image->red_mask) >> 16);
            q[1] = static_cast<std::uint8_t>((v & image->green_mask) >> 8);
            q[2] = static_cast<std::uint8_t>(v & image->blue_mask);
        }
    }
    XDestroyImage(image);
    return p;
}

void pressKey(Display* display, Window window, const char* keyName) {
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

void dragPointer(Display* display, Window window, int x, int y, int x2, int y2) {
    Window child;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                          &child);
    const int screen = DefaultScreen(display);
    XTestFakeMotionEvent(display, screen, rootX + x, rootY + y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    for (int step = 1; step <= 8; ++step) {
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

void requestClose(Display* display, Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XSync(display, False);
}

Display* openDisplay(int timeoutMs) {
    for (int waited = 0;; waited += 20) {
        if (Display* display = XOpenDisplay(nullptr)) {
            return display;
        }
        if (waited >= timeoutMs) {
            return nullptr;
        }
        sleepMs(20);
    }
}
