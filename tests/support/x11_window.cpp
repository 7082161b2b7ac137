// Finding the library's window on the X server and reading its pixels.
#include "support/x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <poll.h>

// It holds the connection alone. What the error handler needs sits in the two globals below, one
// value each, so sessions must not overlap: connect, use, disconnect, then connect again.
struct x11_session_t {
    Display* display;
};

int window_image_t::count(const std::function<bool(rgb_t)>& predicate) const {
    int n = 0;
    for (const rgb_t& pixel : pixels)
        n += predicate(pixel) ? 1 : 0;
    return n;
}

namespace {

// The connection whose errors are dropped; null while no session is open.
Display* test_display = nullptr;
// The handler in place before x11_connect. Xlib keeps one handler for the whole process, so it is
// both called for other connections and put back at the end.
XErrorHandler next_error_handler = nullptr;

// The library's window can vanish between two requests about it, when the
// user closes it or the run ends; such a request then simply fails. Errors
// on any other connection, the library's own, go where they went before.
int ignore_errors_of_the_test_display(Display* display, XErrorEvent* error) {
    // Xlib ignores the value. What counts is returning at all: its default handler would end the
    // process.
    if (display == test_display)
        return 0;
    return next_error_handler != nullptr ? next_error_handler(display, error) : 0;
}

} // namespace

x11_session_t* x11_connect() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    // Set before the handler goes in, so that the handler knows this connection from its first
    // call.
    test_display = display;
    next_error_handler = XSetErrorHandler(ignore_errors_of_the_test_display);
    return new x11_session_t{display};
}

void x11_disconnect(x11_session_t* session) {
    if (session == nullptr)
        return;
    // Closing sends what is still queued and can bring late errors, so the handler and
    // test_display must outlast it.
    XCloseDisplay(session->display);
    XSetErrorHandler(next_error_handler);
    test_display = nullptr;
    delete session;
}

namespace {

// Searches depth first, a window before its own children. Going below the root's children matters
// because a window manager may put the window inside a frame. 0 is no window's id, so it can mean
// "not found".
unsigned long find_in(Display* display, Window parent, const std::string& title) {
    Window root_return, parent_return;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window that vanished since its parent was listed ends up here too, and counts as having no
    // match.
    if (XQueryTree(display, parent, &root_return, &parent_return, &children, &count) == 0)
        return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            // Attributes cost another round trip, so they are asked for a matching title only.
            // IsViewable also needs every ancestor mapped; a match that is not viewable is passed
            // over and the search goes on below it.
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        if (found == 0)
            found = find_in(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

unsigned long x11_find_window(x11_session_t* session, const std::string& title) {
    return find_in(session->display, DefaultRootWindow(session->display), title);
}

bool x11_grab(x11_session_t* session, unsigned long window, window_image_t& image) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(session->display, window, &attributes) == 0)
        return false;
    // The server refuses this for a window that is unmapped or reaches off the screen. The error
    // is dropped by the handler, the result is null, and `image` keeps its old contents.
    XImage* raw = XGetImage(session->display, window, 0, 0, attributes.width, attributes.height,
                            AllPlanes, ZPixmap);
    if (raw == nullptr)
        return false;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The fixed shifts need eight bits a channel with red on top, as on a 24-bit screen
            // with red mask 0xff0000: 0xff8040 becomes 255, 128, 64.
            const unsigned long pixel = XGetPixel(raw, x, y);
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                rgb_t{static_cast<int>((pixel & raw->red_mask) >> 16),
                      static_cast<int>((pixel & raw->green_mask) >> 8),
                      static_cast<int>(pixel & raw->blue_mask)};
        }
    XDestroyImage(raw);
    return true;
}

bool x11_request_close(x11_session_t* session, unsigned long window) {
    Display* display = session->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window. A non-zero result
    // says only that the event could be encoded, not that the window exists or will close.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    // Without the flush the message could sit in Xlib's buffer until some later request.
    XFlush(display);
    return sent;
}

unsigned long x11_cover(x11_session_t* session, unsigned long window) {
    Display* display = session->display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return 0;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The x and y in the attributes are relative to the parent, which may be a frame, so the
    // corner is translated to root coordinates.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    const unsigned long white = WhitePixel(display, DefaultScreen(display));
    XSetWindowAttributes unmanaged{};
    // Keeps a window manager from moving or framing the cover, which must lie exactly over the
    // window.
    unmanaged.override_redirect = True;
    unmanaged.background_pixel = white;
    const Window cover =
        XCreateWindow(display, attributes.root, x, y, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &unmanaged);
    XMapRaised(display, cover);
    XSync(display, False);
    return cover;
}

void x11_uncover(x11_session_t* session, unsigned long cover) {
    XDestroyWindow(session->display, cover);
    XSync(session->display, False);
}

int x11_count_frames(x11_session_t* session, unsigned long window, double seconds) {
    Display* display = session->display;
    int event_base = 0;
    int error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base))
        return -1;
    // The serial that XDamageCreate's request will carry, by which the first report is told apart.
    // No request may come between these two lines.
    const unsigned long create_request = NextRequest(display);
    // Raw rectangles are reported for each drawing; the other levels fall silent until the damage
    // is subtracted.
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int frames = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Emptied before polling: events Xlib has already read into its queue no longer show on
        // the socket.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != event_base + XDamageNotify)
                continue;
            const auto& notify = *reinterpret_cast<XDamageNotifyEvent*>(&event);
            // The server reports the whole window once as the damage object
            // is made, and a report of an earlier count's object may still
            // come: neither is drawing. One request's rectangles arrive
            // together; the last says so.
            if (notify.damage == damage && notify.serial != create_request && !notify.more)
                ++frames;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // Wakes as soon as data arrives, and otherwise after 5 ms to look at the end time again.
        poll(&connection, 1, 5);
    }
    XDamageDestroy(display, damage);
    XSync(display, False);
    return frames;
}
