// A display whose server drops connections for a while, as one that resets
// when its last client leaves does, but as often as a test asks.
#pragma once

#include "support/private_display.h"

#include <atomic>
#include <thread>

// A real Xvfb listens on the display's socket file. Clients try the display's
// abstract socket first: there a listener accepts and closes the first
// `drops` connections and then goes away, so the ones after it reach the
// server. With drops below 0 it drops every connection until closed.
//
// It drops a connection at once, as it is accepted, or after reading the
// client's setup request: the client then reads a clean end of stream, which
// no error of the connection's own comes with.
enum class drop_t { AT_ONCE, AFTER_REQUEST };

struct dropping_display_t {
    private_display_t server;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::thread dropper;
    std::atomic<int> dropped{0};
};

// Points DISPLAY at it.
bool open_dropping_display(dropping_display_t& display, int drops, drop_t drop);
void close_dropping_display(dropping_display_t& display);
