// Watches the render thread's connection to the window system, so that an
// error on it or its loss ends the view instead of the host process.
#pragma once

struct GLFWwindow;

// Starts watching the connection of the open window; the render thread calls
// it once its window and context exist.
void watch_window_system(GLFWwindow* window);
// True once the connection has failed; the view must end.
bool window_system_failed();
// What failed, as the end of a sentence; empty while nothing has.
const char* window_system_failure();
// Stops watching, once the window and its connection are gone.
void unwatch_window_system();
