// The render thread's wait and wake on Windows: GLFW's wait for the window's
// messages, which an empty message from any thread ends.
#include "platform/wake.h"

#include <mutex>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// glfwPostEmptyEvent posts to GLFW's helper window, which glfwTerminate
// destroys: a wake posts only while the window's run holds it open.
std::mutex wake_mutex;
bool window_accepts_wakes = false;

} // namespace

void wake_render_thread() {
    const std::lock_guard<std::mutex> hold(wake_mutex);
    if (window_accepts_wakes)
        glfwPostEmptyEvent();
}

// Windows draws only in a window, whose wait also runs its handlers; GLFW
// does not tell whether a message came.
bool wait_for_wake(bool /*with_window*/, double seconds) {
    if (seconds < 0.0)
        glfwWaitEvents();
    else
        glfwWaitEventsTimeout(seconds);
    return true;
}

void accept_window_wakes(bool accept) {
    const std::lock_guard<std::mutex> hold(wake_mutex);
    window_accepts_wakes = accept;
}
