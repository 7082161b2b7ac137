#include "demo_window.h"

#include <cstring>
#include <windows.h>

struct demo_window_t {
    HWND window;
    bool found;
    bool closed;
};

namespace {

BOOL CALLBACK match_skyvane_window(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char title[16] = {};
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        GetWindowTextA(window, title, sizeof title) == 0 || std::strcmp(title, "Skyvane") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

} // namespace

demo_window_t* connect_window_watch() {
    // Wine registers a process's built-in window classes on the first call
    // that needs the desktop window; when that call races the render thread's
    // window set-up, the two threads can deadlock inside Wine. Making it here,
    // before start creates the render thread, leaves nothing to race.
    GetDesktopWindow();
    return new demo_window_t{nullptr, false, false};
}

void disconnect_window_watch(demo_window_t* watch) {
    delete watch;
}

bool window_found(demo_window_t* watch) {
    if (!watch->found) {
        HWND found = nullptr;
        EnumWindows(match_skyvane_window, reinterpret_cast<LPARAM>(&found));
        watch->window = found;
        watch->found = found != nullptr;
    }
    return watch->found;
}

bool window_closed(demo_window_t* watch) {
    if (watch->found && !watch->closed && !IsWindow(watch->window))
        watch->closed = true;
    return watch->closed;
}
