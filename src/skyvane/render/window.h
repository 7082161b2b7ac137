// The view's window: opened with its context and input handlers, and closed
// with whatever the view was drawn into.
#pragma once

constexpr const char* WINDOW_TITLE = "Skyvane";

// No GL implementation draws a framebuffer wider or taller than this.
constexpr int MOST_WINDOW_PIXELS = 16384;

// A view's side in pixels as asked, cut to MOST_WINDOW_PIXELS.
int window_dimension(float size);

// Opens the window with a 4.3 core debug context, makes it current and
// registers the input handlers; false (GLFW terminated) when it cannot,
// after a line that says why, and "Failed to create GLFW window" when no
// window could be made.
bool create_window();

// Closes the view, window or offscreen context, and says why it ended when
// the window system failed under it.
void close_window();
