// Initialises GLFW, whose set-up opens the render thread's connection to the
// window system, riding over a display that refuses connections for a moment.
#pragma once

struct window_system_init_t {
    bool initialised;
    // How many connections the display dropped before the result, and over
    // how many seconds; 0 when the first try settled it.
    int refused;
    double seconds;
};

// glfwInit, tried again for a bounded fraction of a second while the display
// that DISPLAY names drops connections. A display that is absent (no name,
// a name that names none, or nothing listening there) fails at once. GLFW's
// own description of the last failure has gone to its error callback.
window_system_init_t init_window_system();
