#include "platform/window_system.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <atomic>
#include <cstdio>

namespace {

// Xlib's handlers are process-wide and its default ones end the process.
// These take the errors of the render thread's own connection and hand those
// of every other connection (the host's) to the handlers that were there.
std::atomic<Display*> watched_display{nullptr};
std::atomic<XErrorHandler> previous_error_handler{nullptr};
std::atomic<XIOErrorHandler> previous_io_error_handler{nullptr};

// Errors on the watched connection come only from the render thread's own
// requests, so only it writes these.
std::atomic<bool> failed{false};
char failure[256] = "";

void note_failure(const char* what) {
    if (failed)
        return;
    snprintf(failure, sizeof failure, "%s", what);
    failed = true;
}

int on_x_error(Display* display, XErrorEvent* error) {
    if (display != watched_display) {
        const XErrorHandler previous = previous_error_handler;
        return previous != nullptr ? previous(display, error) : 0;
    }
    char name[128] = "";
    XGetErrorText(display, error->error_code, name, sizeof name);
    char what[224];
    snprintf(what, sizeof what, "X error %s on request %d.%d", name, error->request_code,
             error->minor_code);
    note_failure(what);
    return 0;
}

// Xlib calls this first on a lost connection; the default prints to the
// standard error of the host. The exit handler below then replaces its exit.
int on_x_io_error(Display* display) {
    if (display != watched_display) {
        const XIOErrorHandler previous = previous_io_error_handler;
        return previous != nullptr ? previous(display) : 0;
    }
    return 0;
}

void on_lost_connection(Display* display, void* /*user_data*/) {
    char what[224];
    snprintf(what, sizeof what, "lost the connection to the X display %s", DisplayString(display));
    note_failure(what);
}

} // namespace

void watch_window_system(GLFWwindow* /*window*/) {
    Display* display = glfwGetX11Display();
    failed = false;
    failure[0] = '\0';
    watched_display = display;
    previous_error_handler = XSetErrorHandler(on_x_error);
    previous_io_error_handler = XSetIOErrorHandler(on_x_io_error);
    XSetIOErrorExitHandler(display, on_lost_connection, nullptr);
}

bool window_system_failed() {
    return failed;
}

const char* window_system_failure() {
    return failure;
}

void unwatch_window_system() {
    // A handler installed after ours stays in place.
    const XErrorHandler current = XSetErrorHandler(previous_error_handler);
    if (current != on_x_error)
        XSetErrorHandler(current);
    const XIOErrorHandler current_io = XSetIOErrorHandler(previous_io_error_handler);
    if (current_io != on_x_io_error)
        XSetIOErrorHandler(current_io);
    watched_display = nullptr;
}
