// A virtual X server of the test's own.
#include "support/private_display.h"

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool open_private_display(private_display_t& display, int width, int height,
                          server_options_t options) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string displayfd = std::to_string(fds[1]);
    // Built before the fork: the child of a process with threads only execs.
    const std::string number_asked = ":" + std::to_string(options.number);
    std::vector<const char*> arguments = {"Xvfb", "-displayfd",   displayfd.c_str(), "-screen",
                                          "0",    screen.c_str(), "-nolisten",       "tcp"};
    if (options.number >= 0)
        arguments.push_back(number_asked.c_str());
    if (!options.resets)
        arguments.push_back("-noreset");
    if (options.socket_file_only)
        arguments.insert(arguments.end(), {"-nolisten", "local"});
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test killed by a sanitizer leaves no server behind
        execvp("Xvfb", const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number, its own choice or the one asked for,
    // once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return false;
    }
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
