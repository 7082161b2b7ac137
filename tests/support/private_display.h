// A virtual X server of the test's own, so windows of tests running side by
// side never cover each other's pixels.
#pragma once

#include <string>
#include <sys/types.h>

struct private_display_t {
    pid_t server = -1;
    std::string name; // e.g. ":42"
};

// How the server differs from the usual one.
struct server_options_t {
    // Reset whenever the last client leaves, as Xvfb and Xorg do by default;
    // a reset drops the connections made while it runs.
    bool resets = false;
    // Listen on the display's socket file alone, leaving its abstract socket,
    // which clients try first, to another listener.
    bool socket_file_only = false;
    // The display number; below 0 the server takes a free one.
    int number = -1;
};

// Starts Xvfb on a free display number and points DISPLAY at it.
bool open_private_display(private_display_t& display, int width = 1024, int height = 768,
                          server_options_t options = {});
void close_private_display(private_display_t& display);
