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
struct dropping_display_t {
    private_display_t server;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::thread dropper;
    std::atomic<int> dropped{0};
};

// Points DISPLAY at it.
bool open_dropping_display(dropping_display_t& display, int drops);
void close_dropping_display(dropping_display_t& display);
