// A virtual X server of the test's own, so windows of tests running side by
// side never cover each other's pixels.
#pragma once

#include <string>
#include <sys/types.h>

struct private_display_t {
    pid_t server = -1;
    std::string name; // e.g. ":42"
};

// Starts Xvfb on a free display number and points DISPLAY at it.
bool open_private_display(private_display_t& display, int width = 1024, int height = 768);
void close_private_display(private_display_t& display);
