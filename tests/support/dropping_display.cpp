// A display whose server drops connections for a while.
#include "support/dropping_display.h"

#include <cstddef>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Where clients of display :N connect first: the abstract name of its
// socket file. Taken by no one else (a bind of it is exclusive, unlike the
// socket file, which a server replaces), it reserves the number.
int listen_abstract(int number) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 16) != 0) {
        if (listener >= 0)
            close(listener);
        return -1;
    }
    return listener;
}

// A client writes its setup request at once, in one piece that one read
// takes; a client that sends nothing and closes ends the read too.
void read_request(const dropping_display_t& display, int connection) {
    pollfd ready[2] = {{connection, POLLIN, 0}, {display.wake[0], POLLIN, 0}};
    if (poll(ready, 2, -1) > 0 && (ready[0].revents & (POLLIN | POLLHUP)) != 0) {
        char request[4096];
        (void)!read(connection, request, sizeof request);
    }
}

void drop_connections(dropping_display_t& display, int drops, drop_t drop) {
    while (drops < 0 || display.dropped < drops) {
        pollfd ready[2] = {{display.listener, POLLIN, 0}, {display.wake[0], POLLIN, 0}};
        if (poll(ready, 2, -1) < 0 || (ready[1].revents & POLLIN) != 0)
            return;
        const int connection = accept(display.listener, nullptr, nullptr);
        if (connection >= 0) {
            if (drop == drop_t::AFTER_REQUEST)
                read_request(display, connection);
            close(connection);
            ++display.dropped;
        }
    }
    // Gone: the next clients find the abstract socket refused and go on to
    // the server's socket file.
    close(display.listener);
    display.listener = -1;
}

} // namespace

bool open_dropping_display(dropping_display_t& display, int drops, drop_t drop) {
    server_options_t options;
    options.socket_file_only = true;
    // A number whose abstract name is free; a server of another user of the
    // machine may still hold its lock file, and then the next one is tried.
    for (options.number = 3000 + getpid() % 1000; options.number < 5000; ++options.number) {
        display.listener = listen_abstract(options.number);
        if (display.listener < 0)
            continue;
        if (open_private_display(display.server, 1024, 768, options))
            break;
        close(display.listener);
        display.listener = -1;
    }
    if (display.listener < 0 || pipe(display.wake) != 0)
        return false;
    display.dropper = std::thread(drop_connections, std::ref(display), drops, drop);
    return true;
}

void close_dropping_display(dropping_display_t& display) {
    if (display.dropper.joinable()) {
        const char wake = 1;
        (void)!write(display.wake[1], &wake, 1);
        display.dropper.join();
    }
    for (int* fd : {&display.listener, &display.wake[0], &display.wake[1]})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    close_private_display(display.server);
}
