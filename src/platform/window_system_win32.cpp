// The window-system watch on Windows: only a window handle that stops being
// valid behind GLFW's back.
#include "platform/window_system.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

// Windows ends no process over its windows, lets no other process destroy
// one, and delivers a close from outside as a close request, which ends the
// view already. What is left to watch is a window handle that stops being
// valid behind GLFW's back: the view then ends instead of drawing into it.
namespace {

const char* failure = nullptr;

} // namespace

void watch_window_system() {}

bool hold_window_system(GLFWwindow* window) {
    if (failure == nullptr && IsWindow(glfwGetWin32Window(window)) == 0)
        failure = "the window was destroyed outside the library";
    return failure == nullptr;
}

// Nothing is held: no other process can destroy the window meanwhile.
void release_window_system() {}

const char* window_system_failure() {
    return failure;
}

bool window_system_lost() {
    return false;
}

void unwatch_window_system() {
    failure = nullptr;
}
