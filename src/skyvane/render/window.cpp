// Opening the view's window on the render thread, and closing the view.
#include "skyvane/render/window.h"

#include "messages/messages.h"
#include "platform/wake.h"
#include "platform/window_system.h"
#include "platform/window_system_init.h"
#include "skyvane/render/capture.h"
#include "skyvane/render/input.h"
#include "skyvane/render/render_state.h"
#include "skyvane/render/render_target.h"
#include "skyvane/render/window_failure.h"
#include "skyvane/shared/frame_capture.h"

#include <algorithm>
#include <string>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// The line that says why, then the design's own; what was opened is closed.
bool fail_window(const std::string& cause) {
    print_line(cause);
    print_message(message_t::glfw_window_failed);
    close_window();
    return false;
}

} // namespace

int window_dimension(float size) {
    return static_cast<int>(std::min(size, static_cast<float>(MOST_WINDOW_PIXELS)));
}

bool create_window() {
    keep_glfw_errors();
    // glfwCreateWindow refuses a size below 1 (and asserts on a negative one).
    const float asked_width = render_state.window_size.x;
    const float asked_height = render_state.window_size.y;
    if (asked_width < 1.0f || asked_height < 1.0f)
        return fail_window(size_failure_line(asked_width, asked_height));
    const window_system_init_t init = init_window_system();
    if (!init.initialised)
        return fail_window(init_failure_line(init));
    watch_window_system(); // a failure here makes the window creation fail
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    const int width = window_dimension(asked_width);
    const int height = window_dimension(asked_height);
    render_state.target.window = glfwCreateWindow(width, height, WINDOW_TITLE, nullptr, nullptr);
    if (render_state.target.window == nullptr)
        return fail_window(create_failure_line());
    watch_window_system();
    // A window cut to the largest size draws with its own aspect.
    render_state.window_size.x = static_cast<float>(width);
    render_state.window_size.y = static_cast<float>(height);
    if (width != asked_width || height != asked_height) {
        int got_width = 0;
        int got_height = 0;
        glfwGetFramebufferSize(render_state.target.window, &got_width, &got_height);
        print_line(
            cut_size_line(got_width, got_height, asked_width, asked_height, MOST_WINDOW_PIXELS));
    }
    if (!hold_window_system(render_state.target.window)) {
        close_window();
        return false;
    }
    glfwMakeContextCurrent(render_state.target.window);
    // A swap waits for the display's refresh where it has one, so a scene
    // that changes all the time draws no faster than it can be seen; Xvfb
    // has none, and draws as fast as it can.
    glfwSwapInterval(1);
    release_window_system();
    if (window_system_failure() != nullptr) {
        close_window();
        return false;
    }
    glfwSetFramebufferSizeCallback(render_state.target.window, on_framebuffer_size);
    glfwSetCursorPosCallback(render_state.target.window, on_cursor_pos);
    glfwSetMouseButtonCallback(render_state.target.window, on_mouse_button);
    glfwSetScrollCallback(render_state.target.window, on_scroll);
    glfwSetKeyCallback(render_state.target.window, on_key);
    glfwSetCursorEnterCallback(render_state.target.window, on_cursor_enter);
    glfwSetWindowRefreshCallback(render_state.target.window, on_window_refresh);
    on_cursor_pos(render_state.target.window, 0.0, 0.0);
    accept_window_wakes(true);
    return true;
}

// Terminating GLFW destroys the window with its context and closes the
// watched connection, whose errors are the view's until then. After a lost
// connection the GL driver and GLFW would go on with answers the connection
// never gave, and free what they sized from them: the window, its context,
// GLFW and the connection are abandoned as they are, once per process.
void close_window() {
    accept_window_wakes(false);
    finish_key_screenshots();
    if (close_offscreen_target(render_state.target))
        return;
    publish_view_size(0, 0);
    const char* failure = window_system_failure();
    if (failure != nullptr)
        print_message(message_t::view_ended, failure);
    if (window_system_lost())
        return;
    glfwTerminate();
    render_state.target.window = nullptr;
    unwatch_window_system();
}
