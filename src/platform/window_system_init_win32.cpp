// glfwInit on Windows, whose window system has no connection to refuse.
#include "platform/window_system_init.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

window_system_init_t init_window_system() {
    return {glfwInit() == GLFW_TRUE, 0, 0.0};
}
