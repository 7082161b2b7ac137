// What the demo learns about the library's window from the window system:
// the library itself tells its host nothing about the window.
#pragma once

#include <string>

struct demo_window_t;

// Connects to the display; null when there is none (X11 only).
demo_window_t* connect_window_watch();
void disconnect_window_watch(demo_window_t* watch);
// True once this process's "Skyvane" window has been mapped.
bool window_found(demo_window_t* watch);
// True once the window that was found has been destroyed (closed by the user).
bool window_closed(demo_window_t* watch);
#if !defined(_WIN32)
// Saves the found window as a PNG with ImageMagick's import; false on failure.
bool save_window_png(demo_window_t* watch, const std::string& path);
#endif
