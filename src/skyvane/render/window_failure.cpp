// The lines that say why the window could not be opened, or why it is not
// the size asked for.
#include "skyvane/render/window_failure.h"

#include <cstdio>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// The render thread's alone, as every failing call it reads about is its own.
thread_local std::string last_glfw_error;

void keep_glfw_error(int /*code*/, const char* description) {
    last_glfw_error = description != nullptr ? description : "";
}

std::string taken_glfw_error(const char* otherwise) {
    std::string description = last_glfw_error.empty() ? otherwise : last_glfw_error;
    last_glfw_error.clear();
    return description;
}

} // namespace

void keep_glfw_errors() {
    last_glfw_error.clear();
    glfwSetErrorCallback(keep_glfw_error);
}

std::string init_failure_line(const window_system_init_t& init) {
    std::string line =
        "Cannot open the window: " + taken_glfw_error("the window system cannot be used");
    if (init.refused > 0) {
        char tried[96];
        snprintf(tried, sizeof tried, " (the display dropped %d more connections over %.1f s)",
                 init.refused, init.seconds);
        line += tried;
    }
    return line;
}

std::string create_failure_line() {
    return "Cannot open the window: " + taken_glfw_error("the window system refused it");
}

std::string size_failure_line(float width, float height) {
    char line[128];
    snprintf(line, sizeof line, "Cannot open the window: its size %.0f x %.0f is below 1 pixel",
             static_cast<double>(width), static_cast<double>(height));
    return line;
}

std::string cut_size_line(int width, int height, float asked_width, float asked_height, int most) {
    char line[192];
    snprintf(line, sizeof line,
             "The window is %d x %d pixels, not the %.0f x %.0f asked for: %d pixels is the most "
             "a side can have",
             width, height, static_cast<double>(asked_width), static_cast<double>(asked_height),
             most);
    return line;
}
