// Whether the view can have a window: a display is named and answers.
#include "platform/offscreen.h"

#include <X11/Xlib.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// A server that has just started, or just lost its last client, may refuse
// a connection for a moment; only a display that keeps refusing is taken as
// none.
constexpr int DISPLAY_ATTEMPTS = 3;
constexpr std::chrono::milliseconds DISPLAY_RETRY_WAIT(50);

bool display_answers() {
    for (int attempt = 0; attempt < DISPLAY_ATTEMPTS; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(DISPLAY_RETRY_WAIT);
        Display* display = XOpenDisplay(nullptr);
        if (display != nullptr) {
            XCloseDisplay(display);
            return true;
        }
    }
    return false;
}

} // namespace

std::string offscreen_reason() {
    const char* asked = std::getenv("SKYVANE_OFFSCREEN");
    if (asked != nullptr && std::strcmp(asked, "1") == 0)
        return "SKYVANE_OFFSCREEN=1 asks for it";
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return "DISPLAY is not set";
    if (!display_answers())
        return std::string("the X display ") + display + " cannot be opened";
    return "";
}
