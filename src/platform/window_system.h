// Watches the render thread's connection to the window system, so that a
// failure of its window or of the connection ends the view, never the host.
#pragma once

struct GLFWwindow;

// Starts watching the connection GLFW opened; called once GLFW is initialised
// and before its window exists, so a failure while opening it is caught too,
// and again once the window and its context exist.
void watch_window_system();
// Makes sure the window still exists and keeps other clients from destroying
// it until release_window_system: the GL driver asks the window system for
// the window's size when it first draws after a swap or a new binding, and
// would size its buffers from an unanswered query. False once the window or
// the connection has failed; nothing is then held, and the view must end.
bool hold_window_system(GLFWwindow* window);
void release_window_system();
// What failed, for the one line that ends the view; null while nothing has.
const char* window_system_failure();
// True once the connection was lost. Nothing built on it may be touched
// again, GLFW included, which cannot be initialised anew while it holds the
// connection: no view can be opened again in this process.
bool window_system_lost();
// Stops watching, once the window and its connection are closed; never
// called for a lost connection, whose errors stay the view's.
void unwatch_window_system();
