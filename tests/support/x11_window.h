// Finds a top-level window by title on the current X display and reads its
// pixels from the server.
#pragma once

#include "support/run.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct rgb_t {
    int r, g, b;
};

struct window_image_t {
    int width = 0;
    int height = 0;
    std::vector<rgb_t> pixels; // row by row from the top
    rgb_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Pixels for which the predicate holds.
    int count(const std::function<bool(rgb_t)>& predicate) const;
};

struct x11_session_t;

x11_session_t* x11_connect();
void x11_disconnect(x11_session_t* session);
// The id of the mapped window with this title, or 0.
unsigned long x11_find_window(x11_session_t* session, const std::string& title);
bool x11_grab(x11_session_t* session, unsigned long window, window_image_t& image);
// Asks the window to close, as the title-bar control of a window manager does.
bool x11_request_close(x11_session_t* session, unsigned long window);

// Maps a white window of the test's own over `window`, whose pixels it
// covers; 0 when it cannot. Uncovering destroys it: on a server that keeps
// no covered pixels, the library's window must then draw its own again.
unsigned long x11_cover(x11_session_t* session, unsigned long window);
void x11_uncover(x11_session_t* session, unsigned long cover);

// Counts the drawing requests that reach the window over `seconds`, as the
// X server's damage reports them: one per presented frame for a GL window
// drawn in software. -1 when the server has no damage extension.
int x11_count_frames(x11_session_t* session, unsigned long window, double seconds);
