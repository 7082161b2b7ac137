/*
 * Finds the window by walking the X window tree from the root and matching title, process id and
 * visibility, then listens for its destruction on a connection of its own. The caller polls:
 * window_found searches again on each call until it succeeds, and window_closed and
 * save_window_png return false before that. Both flags only go from false to true, so a found
 * window is not searched for again and a closed one stays closed.
 */
#include "demo_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct demo_window_t {
    Display* display;
    Window window;
    bool found;
    bool closed;
};

namespace {

// Windows may vanish between listing and inspecting them; such errors mean
// "not this one", not a reason to end the process.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

bool belongs_to_this_process(Display* display, Window window) {
    // True asks only for an existing atom: if nobody has interned the name on this server, no
    // window can carry the property.
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    if (pid_atom == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type,
                                         &format, &count, &remaining, &data) == Success;
    // Xlib returns format 32 items as C longs, even where long has 64 bits, hence the cast; a
    // window without the property leaves data null or count 0.
    bool ours = read && data != nullptr && format == 32 && count == 1 &&
                *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(getpid());
    if (data != nullptr)
        XFree(data);
    return ours;
}

bool is_skyvane_window(Display* display, Window window) {
    char* name = nullptr;
    const bool named = XFetchName(display, window, &name) != 0 && name != nullptr;
    const bool skyvane = named && std::strcmp(name, "Skyvane") == 0;
    if (name != nullptr)
        XFree(name);
    if (!skyvane || !belongs_to_this_process(display, window))
        return false;
    // IsViewable requires every ancestor to be mapped too, so a window still being set up is
    // passed over and left for a later poll.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Depth-first: a window manager may have reparented the window.
Window find_skyvane_window(Display* display, Window parent) {
    Window root = 0;
    Window parent_of_parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parent_of_parent, &children, &count) == 0)
        return None;
    Window result = None;
    for (unsigned int i = 0; i < count && result == None; ++i)
        result = is_skyvane_window(display, children[i])
                     ? children[i]
                     : find_skyvane_window(display, children[i]);
    if (children != nullptr)
        XFree(children);
    return result;
}

} // namespace

demo_window_t* connect_window_watch() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    // Xlib keeps one error handler for the whole process, so this one also serves connections
    // opened elsewhere.
    XSetErrorHandler(ignore_x_error);
    return new demo_window_t{display, None, false, false};
}

void disconnect_window_watch(demo_window_t* watch) {
    XCloseDisplay(watch->display);
    delete watch;
}

bool window_found(demo_window_t* watch) {
    if (!watch->found) {
        watch->window = find_skyvane_window(watch->display, DefaultRootWindow(watch->display));
        if (watch->window != None) {
            watch->found = true;
            // Selecting the events lets a later DestroyNotify reach this connection; XSync makes
            // the server process the request before the function returns.
            XSelectInput(watch->display, watch->window, StructureNotifyMask);
            XSync(watch->display, False);
        }
    }
    return watch->found;
}

bool window_closed(demo_window_t* watch) {
    if (!watch->found || watch->closed)
        return watch->closed;
    // The round trip brings in events the server has already sent, and the XPending test keeps
    // XNextEvent from blocking.
    XSync(watch->display, False);
    while (XPending(watch->display) > 0) {
        XEvent event;
        XNextEvent(watch->display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == watch->window)
            watch->closed = true;
    }
    // A window destroyed before the watch selected its events sends nothing.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(watch->display, watch->window, &attributes) == 0)
        watch->closed = true;
    return watch->closed;
}

bool save_window_png(demo_window_t* watch, const std::string& path) {
    if (!watch->found || watch->closed)
        return false;
    // The decimal id, such as 33554439 for 0x2000007, picks exactly the window found, even if
    // another shares its title.
    const std::string id = std::to_string(watch->window);
    const std::string target = "png:" + path;
    const char* argv[] = {"import", "-window", id.c_str(), target.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
