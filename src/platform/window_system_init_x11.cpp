// glfwInit on X11, riding over a server that drops connections while it
// resets: Xvfb and Xorg reset when their last client leaves (unless started
// with -noreset), and drop every connection made meanwhile, so a view that
// restarts right after one stopped, as the display's only client, meets it.
#include "platform/window_system_init.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <xcb/xcb.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// A reset takes some tens of milliseconds; a display that drops connections
// for longer than this is failing, not resetting.
constexpr std::chrono::milliseconds REFUSAL_BOUND{500};
constexpr std::chrono::milliseconds RETRY_PAUSE{10};

// The name names no display, or nothing listens where it points: no later
// try can succeed. A server that accepted the connection and then dropped it
// or closed it ends the try with any other error.
bool absent(int error, int connect_errno) {
    return error == XCB_CONN_CLOSED_PARSE_ERR || error == XCB_CONN_CLOSED_INVALID_SCREEN ||
           (error == XCB_CONN_ERROR && (connect_errno == ECONNREFUSED || connect_errno == ENOENT));
}

} // namespace

window_system_init_t init_window_system() {
    // A write to a connection the server dropped raises SIGPIPE, which ends
    // the process unless the host handles it; blocked on this thread, the
    // write fails instead and the try with it.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    window_system_init_t result{glfwInit() == GLFW_TRUE, 0, 0.0};
    const char* name = std::getenv("DISPLAY");
    if (result.initialised || name == nullptr || *name == '\0')
        return result;
    const auto first = std::chrono::steady_clock::now();
    for (;;) {
        errno = 0;
        xcb_connection_t* held = xcb_connect(name, nullptr);
        const int error = xcb_connection_has_error(held);
        const int connect_errno = errno;
        if (error == 0) {
            // The server takes clients again. As its only client this
            // connection, once closed, would set off another reset: it stays
            // open until GLFW's own is.
            result.initialised = glfwInit() == GLFW_TRUE;
            xcb_disconnect(held);
            return result;
        }
        xcb_disconnect(held);
        if (absent(error, connect_errno))
            return result;
        ++result.refused;
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
        if (result.seconds >= std::chrono::duration<double>(REFUSAL_BOUND).count())
            return result;
        std::this_thread::sleep_for(RETRY_PAUSE);
    }
}
