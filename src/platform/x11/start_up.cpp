#include "x11/start_up.h"
#include "x11/gone_window_manager.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

Display* held = nullptr;   // opened by openTheDisplayForGlut
std::string heldName;      // its display's name, DISPLAY's where no -display named one
bool handedToGlut = false; // glutInit's XOpenDisplay got it

using OpenDisplay = Display* (*)(const char*);

// Xlib's own XOpenDisplay, behind the program's below.
OpenDisplay xlibOpenDisplay() {
    static const auto open = reinterpret_cast<OpenDisplay>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    return open;
}

// The display that glutInit will open: the last -display's, as freeglut takes
// each in turn, else DISPLAY's (null).
const char* lastDisplayOption(int argc, char** argv) {
    const char* name = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            name = argv[++i];
        }
    }
    return name;
}

} // namespace

void openTheDisplayForGlut(int argc, char** argv) {
    const char* name = lastDisplayOption(argc, argv);
    heldName = XDisplayName(name); // freeglut names DISPLAY's display itself
    held = xlibOpenDisplay()(name);
    if (held != nullptr) {
        forgetAGoneWindowManager(held);
    }
}

Display* glutConnection() {
    return handedToGlut ? held : nullptr;
}

// The program's definition stands before Xlib's for every caller in the
// process, freeglut's glutInit among them: the first request for the held
// display gets the held connection, whose owner is then glutInit (freeglut
// closes it on its way out). Any other request is Xlib's.
extern "C" Display* XOpenDisplay(const char* name) {
    if (held != nullptr && !handedToGlut && heldName == XDisplayName(name)) {
        handedToGlut = true;
        return held;
    }
    return xlibOpenDisplay()(name);
}
