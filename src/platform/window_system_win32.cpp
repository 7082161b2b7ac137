#include "platform/window_system.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

// Windows ends no process over its windows, and a window closed from outside
// arrives as a close request, which ends the view already. What is left is a
// window handle that stops being valid behind GLFW's back: the view then ends
// as on a lost X connection, instead of drawing into nothing.
namespace {

HWND watched_window = nullptr;
bool failed = false;
const char* failure = "";

} // namespace

void watch_window_system(GLFWwindow* window) {
    watched_window = glfwGetWin32Window(window);
    failed = false;
    failure = "";
}

bool window_system_failed() {
    if (!failed && watched_window != nullptr && IsWindow(watched_window) == 0) {
        failed = true;
        failure = "the window was destroyed outside the library";
    }
    return failed;
}

const char* window_system_failure() {
    return failure;
}

void unwatch_window_system() {
    watched_window = nullptr;
}
