// A virtual X server of the test's own.
#include "support/private_display.h"

#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// How long a server may take to accept clients; one that takes longer, on a
// machine loaded by a whole suite, is stopped and another one started.
constexpr int SERVER_READY_MILLISECONDS = 30000;
constexpr int SERVER_TRIES = 3;

// Starts Xvfb and reads the display number it writes once it accepts
// clients, its own choice or the one asked for; -1 and no server left when
// it ends or stays silent first.
pid_t start_server(const std::vector<const char*>& arguments, int fds[2], std::string& number) {
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test killed by a sanitizer leaves no server behind
        execvp("Xvfb", const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    close(fds[1]);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(SERVER_READY_MILLISECONDS);
    char c = 0;
    while (c != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
            read(fds[0], &c, 1) != 1) {
            number.clear();
            break;
        }
        if (c != '\n')
            number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

} // namespace

bool open_private_display(private_display_t& display, int width, int height,
                          server_options_t options) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Built before the fork: the child of a process with threads only execs.
    const std::string number_asked = ":" + std::to_string(options.number);
    std::string displayfd;
    std::vector<const char*> arguments = {"Xvfb", "-displayfd",   nullptr,     "-screen",
                                          "0",    screen.c_str(), "-nolisten", "tcp"};
    if (options.number >= 0)
        arguments.push_back(number_asked.c_str());
    if (!options.resets)
        arguments.push_back("-noreset");
    if (options.socket_file_only)
        arguments.insert(arguments.end(), {"-nolisten", "local"});
    arguments.push_back(nullptr);
    pid_t child = -1;
    std::string number;
    for (int tries = 0; child < 0 && tries < SERVER_TRIES; ++tries) {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        displayfd = std::to_string(fds[1]);
        arguments[2] = displayfd.c_str();
        child = start_server(arguments, fds, number);
    }
    if (child < 0)
        return false;
    display.server = child;
    display.name = ":" + number;
    setenv("DISPLAY", display.name.c_str(), 1);
    // A new screen has its pointer in the middle, where a window opened at
    // the corner would have a point under it, outlined. A server that resets
    // would reset as this connection closes, and one reached by its socket
    // file alone may have a listener of the test's own in front of it: both
    // are left alone.
    if (!options.resets && !options.socket_file_only) {
        Display* connection = XOpenDisplay(display.name.c_str());
        if (connection == nullptr)
            return false;
        XWarpPointer(connection, None, DefaultRootWindow(connection), 0, 0, 0, 0, width - 1,
                     height - 1);
        XSync(connection, False);
        XCloseDisplay(connection);
    }
    return true;
}

void close_private_display(private_display_t& display) {
    if (display.server <= 0)
        return;
    kill(display.server, SIGTERM);
    waitpid(display.server, nullptr, 0);
    display.server = -1;
}
