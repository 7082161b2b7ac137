// The window-system watch on X11: error handlers that turn an X error or a
// lost connection of the render thread into the end of the view.
#include "platform/window_system.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

// Xlib's handlers are process-wide, and its default ones end the process.
// Those installed here take the errors of the render thread's connection and
// hand those of every other connection (the host's) to the ones they
// replaced. GLFW resets the error handler to Xlib's default around the calls
// that create a window or a context, so it is installed again after them.
std::atomic<Display*> watched_display{nullptr};
std::atomic<XErrorHandler> previous_error_handler{nullptr};
std::atomic<XIOErrorHandler> previous_io_error_handler{nullptr};

// Errors of the watched connection come only from the render thread's own
// requests, so only it writes these; failure is read once they are written.
char failure_text[256] = "";
std::atomic<const char*> failure{nullptr};
std::atomic<bool> lost{false};

int on_x_error(Display* display, XErrorEvent* error) {
    if (display != watched_display) {
        const XErrorHandler previous = previous_error_handler;
        return previous != nullptr ? previous(display, error) : 0;
    }
    if (failure != nullptr)
        return 0;
    char name[128] = "";
    XGetErrorText(display, error->error_code, name, sizeof name);
    snprintf(failure_text, sizeof failure_text, "X error %s on request %d.%d", name,
             error->request_code, error->minor_code);
    failure = failure_text;
    return 0;
}

// Xlib's default prints to the host's standard error; the exit handler below
// takes the place of its exit.
int on_x_io_error(Display* display) {
    if (display != watched_display) {
        const XIOErrorHandler previous = previous_io_error_handler;
        return previous != nullptr ? previous(display) : 0;
    }
    return 0;
}

// Xlib answers every later call on the lost connection at once with nothing,
// so the render thread returns from whatever call met the loss and sees it
// at its next hold.
void on_lost_connection(Display* display, void* /*user_data*/) {
    lost = true;
    // Xlib takes the display's user lock for this thread before the handlers
    // and, expecting the process to end, never gives it back: the exit-time
    // teardown of the GL dispatch library waits for it on the main thread.
    XUnlockDisplay(display);
    if (failure != nullptr)
        return;
    snprintf(failure_text, sizeof failure_text,
             "lost the connection to the X display %s; no view can be opened again in this "
             "process",
             DisplayString(display));
    failure = failure_text;
}

} // namespace

void watch_window_system() {
    // A write to a connection the server has closed raises SIGPIPE, which
    // ends the process unless the host handles it; blocked on this thread,
    // the write fails instead and Xlib reports the loss.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const XErrorHandler error_handler = XSetErrorHandler(on_x_error);
    if (error_handler != on_x_error)
        previous_error_handler = error_handler;
    const XIOErrorHandler io_error_handler = XSetIOErrorHandler(on_x_io_error);
    if (io_error_handler != on_x_io_error)
        previous_io_error_handler = io_error_handler;
    Display* display = glfwGetX11Display();
    XSetIOErrorExitHandler(display, on_lost_connection, nullptr);
    watched_display = display;
}

// A server grab delays every other client's requests, not only a destroying
// one, so it lasts one query and the driver's own, and is released at once.
bool hold_window_system(GLFWwindow* window) {
    if (failure != nullptr)
        return false;
    Display* display = glfwGetX11Display();
    XGrabServer(display);
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(display, glfwGetX11Window(window), &root, &x, &y, &width, &height, &border,
                 &depth);
    if (failure == nullptr)
        return true;
    release_window_system();
    return false;
}

void release_window_system() {
    Display* display = glfwGetX11Display();
    XUngrabServer(display);
    XFlush(display);
}

const char* window_system_failure() {
    return failure;
}

bool window_system_lost() {
    return lost;
}

void unwatch_window_system() {
    watched_display = nullptr;
    failure = nullptr;
}
