// The render thread's wait and wake beside X11 and EGL: a pipe that any thread
// writes a byte into, polled together with the X connection of the window.
#include "platform/wake.h"

#include "platform/window_system.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace {

struct wake_pipe_t {
    int read_end;
    int write_end;
};

// Made on the first wake or wait and kept open for the life of the process,
// so a write never meets a closed end (and never raises SIGPIPE). Both ends
// are non-blocking: a full pipe already wakes, and the wait empties it.
const wake_pipe_t& wake_pipe() {
    static const wake_pipe_t pipe = [] {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
            return wake_pipe_t{-1, -1};
        return wake_pipe_t{ends[0], ends[1]};
    }();
    return pipe;
}

// Without a pipe (no descriptor left) the wait looks again this often, so
// the view still answers.
constexpr int UNWOKEN_POLL_MILLISECONDS = 10;

int milliseconds_left(std::chrono::steady_clock::time_point deadline, bool unlimited) {
    if (unlimited)
        return -1;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    return static_cast<int>(std::ceil(std::chrono::duration<double, std::milli>(left).count()));
}

void empty_pipe(int read_end) {
    char bytes[64];
    while (read(read_end, bytes, sizeof bytes) > 0) {
    }
}

} // namespace

void wake_render_thread() {
    const char byte = 1;
    const int write_end = wake_pipe().write_end;
    if (write_end < 0)
        return;
    // A write refused by a full pipe loses nothing: the pipe wakes already.
    const ssize_t written = write(write_end, &byte, 1);
    (void)written;
}

bool wait_for_wake(bool with_window, double seconds) {
    const bool unlimited = seconds < 0.0;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(unlimited ? 0.0 : seconds));
    const int read_end = wake_pipe().read_end;
    Display* display = with_window ? glfwGetX11Display() : nullptr;
    bool events = false;
    for (;;) {
        // As GLFW's own wait does: events Xlib has read already are in its
        // queue, not on the connection, and the check sends what it holds.
        events =
            display != nullptr && (XPending(display) > 0 || window_system_failure() != nullptr);
        if (events)
            break;
        pollfd ready[2] = {{read_end, POLLIN, 0},
                           {display != nullptr ? ConnectionNumber(display) : -1, POLLIN, 0}};
        int timeout = milliseconds_left(deadline, unlimited);
        if (read_end < 0 && (timeout < 0 || timeout > UNWOKEN_POLL_MILLISECONDS))
            timeout = UNWOKEN_POLL_MILLISECONDS;
        const int count = poll(ready, 2, timeout);
        if (count < 0 && errno == EINTR)
            continue;
        // Anything on the connection, a loss included, is read by the check
        // above on the next turn.
        if (count <= 0 || ready[0].revents != 0 || read_end < 0)
            break;
    }
    if (read_end >= 0)
        empty_pipe(read_end);
    return events;
}

// The host's wake only writes the pipe, which outlives every window.
void accept_window_wakes(bool /*accept*/) {}
