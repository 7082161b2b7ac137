/*
 * Spawns import from the PATH, blocks until it exits and returns true only for a normal exit with
 * status 0; death by a signal counts as failure.
 */
#include "demo_screenshot.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

bool save_window_png(const std::string& path) {
    const std::string target = "png:" + path;
    const char* argv[] = {"import", "-window", "Skyvane", target.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
