// The lines that say why the window could not be opened, or why it is not
// the size asked for.
#include "skyvane/render/window_failure.h"
#include "messages/messages.h"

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
    const std::string description = taken_glfw_error("the window system cannot be used");
    if (init.refused > 0)
        return message_line(message_t::window_refused_after_drops, description.c_str(),
                            init.refused, init.seconds);
    return message_line(message_t::window_refused, description.c_str());
}

std::string create_failure_line() {
    return message_line(message_t::window_refused,
                        taken_glfw_error("the window system refused it").c_str());
}

std::string size_failure_line(float width, float height) {
    return message_line(message_t::window_below_one_pixel, static_cast<double>(width),
                        static_cast<double>(height));
}

std::string cut_size_line(int width, int height, float asked_width, float asked_height, int most) {
    return message_line(message_t::window_cut, width, height, static_cast<double>(asked_width),
                        static_cast<double>(asked_height), most);
}
