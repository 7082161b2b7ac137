// Windows always has a window system: the view opens a window there, and has
// no offscreen context to open.
#include "platform/offscreen.h"

std::string offscreen_reason() {
    return "";
}

bool open_offscreen_context(std::string& failure) {
    failure = "Windows has no offscreen context";
    return false;
}

void (*offscreen_proc_address(const char* /*name*/))(void) {
    return nullptr;
}

void close_offscreen_context() {}
