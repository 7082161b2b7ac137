// glfwInit on X11, riding over a server that drops connections while it
// resets: Xvfb and Xorg reset when their last client leaves (unless started
// with -noreset), and drop every connection made meanwhile, so a view that
// restarts right after one stopped, as the display's only client, meets it.
#include "platform/window_system_init.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// A reset takes some tens of milliseconds; a display that drops connections
// for longer than this is failing, not resetting.
constexpr std::chrono::milliseconds REFUSAL_BOUND{500};
constexpr std::chrono::milliseconds RETRY_PAUSE{10};

// 0 when a stream socket connects to the address, else connect's own errno.
// The bound keeps a host that never answers from holding the try for the
// minutes of a TCP connect; a local listener with a full backlog makes the
// connect wait as long and then fail with EAGAIN, which is no refusal.
int connect_errno(int family, const sockaddr* address, socklen_t length) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const timeval bound{0, std::chrono::microseconds(REFUSAL_BOUND).count()};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    const int error = connect(fd, address, length) == 0 ? 0 : errno;
    close(fd);
    return error;
}

bool refused(int error) {
    return error == ECONNREFUSED || error == ENOENT;
}

// Tried as xcb tries a local display: the socket's abstract name, then its
// file.
bool unix_refused(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const auto abstract_length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (!refused(connect_errno(AF_UNIX, reinterpret_cast<sockaddr*>(&address), abstract_length)))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return refused(connect_errno(AF_UNIX, reinterpret_cast<sockaddr*>(&address), sizeof address));
}

// A host name that names no host refuses as surely as one where nothing
// listens.
bool tcp_refused(std::string host, unsigned short port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        hints.ai_family = AF_INET6;
        hints.ai_flags |= AI_NUMERICHOST;
    }
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return true;
    bool all_refused = true;
    for (const addrinfo* at = found; at != nullptr && all_refused; at = at->ai_next)
        all_refused = connect_errno(at->ai_family, at->ai_addr, at->ai_addrlen) == ECONNREFUSED;
    freeaddrinfo(found);
    return all_refused;
}

// Nothing listens where the name points, found by connecting there as xcb
// does and reading each connect's own errno. The errno xcb_connect leaves is
// not its connect's: its look-up of an authority file that is not there (no
// XAUTHORITY, no ~/.Xauthority) leaves ENOENT, which stays when the server
// accepts the connection and drops it with no failed call on this side. A
// server does not count a connection closed before its setup as a client,
// so these set off no reset.
bool nothing_listens(const char* name) {
    char* parsed_host = nullptr;
    int number = 0;
    if (xcb_parse_display(name, &parsed_host, &number, nullptr) == 0)
        return true;
    const std::string host = parsed_host;
    std::free(parsed_host);
    const auto port = static_cast<unsigned short>(X_TCP_PORT + number);
    if (!host.empty() && host != "unix" && host[0] != '/')
        return tcp_refused(host, port);
    // A local display's server may listen on TCP alone, where xcb goes last.
    return unix_refused(host[0] == '/' ? host : "/tmp/.X11-unix/X" + std::to_string(number)) &&
           (!host.empty() || tcp_refused("localhost", port));
}

// The name names no display, or nothing listens where it points: no later
// try can succeed. A server that accepted the connection and then dropped it
// or closed it ends the try with any other error.
bool absent(int error, const char* name) {
    return error == XCB_CONN_CLOSED_PARSE_ERR || error == XCB_CONN_CLOSED_INVALID_SCREEN ||
           (error == XCB_CONN_ERROR && nothing_listens(name));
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
        xcb_connection_t* held = xcb_connect(name, nullptr);
        const int error = xcb_connection_has_error(held);
        if (error == 0) {
            // The server takes clients again. As its only client this
            // connection, once closed, would set off another reset: it stays
            // open until GLFW's own is.
            result.initialised = glfwInit() == GLFW_TRUE;
            xcb_disconnect(held);
            return result;
        }
        xcb_disconnect(held);
        if (absent(error, name))
            return result;
        ++result.refused;
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
        if (result.seconds >= std::chrono::duration<double>(REFUSAL_BOUND).count())
            return result;
        std::this_thread::sleep_for(RETRY_PAUSE);
    }
}
