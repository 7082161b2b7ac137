// Whether the view can have a window: a display is named and takes a
// connection.
#include "platform/offscreen.h"

#include "platform/window_system_init.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string offscreen_reason() {
    const char* asked = std::getenv("SKYVANE_OFFSCREEN");
    if (asked != nullptr && std::strcmp(asked, "1") == 0)
        return "SKYVANE_OFFSCREEN=1 asks for it";
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return "DISPLAY is not set";
    // The window's own set-up, with its ride over a display that drops
    // connections for a moment; once it succeeds, the window's is a no-op.
    const window_system_init_t init = init_window_system();
    if (init.initialised)
        return "";
    std::string reason = std::string("the X display ") + display + " cannot be opened";
    if (init.refused > 0) {
        char tried[96];
        snprintf(tried, sizeof tried, " (it dropped %d more connections over %.1f s)", init.refused,
                 init.seconds);
        reason += tried;
    }
    return reason;
}
