// The lines that say why the window could not be opened, or why it is not
// the size asked for.
#pragma once

#include "platform/window_system_init.h"

#include <string>

// Keeps GLFW's description of each failed call, on the thread that made it,
// for the line below; before glfwInit, so its own failures are kept too.
void keep_glfw_errors();

// "Cannot open the window: ..." with GLFW's latest description on this
// thread and, when the display dropped connections, for how long it was
// tried.
std::string init_failure_line(const window_system_init_t& init);
std::string create_failure_line();
// The size check is the library's own: GLFW's would name the size after its
// cut to 0.
std::string size_failure_line(float width, float height);
// "The window is W x H pixels, not the A x B asked for: ..."
std::string cut_size_line(int width, int height, float asked_width, float asked_height, int most);
