// Command line of the demo.
#pragma once

#include <string>

struct demo_options_t {
    // 0 runs until the window is closed or the process is interrupted.
    double seconds = 0.0;
    int points = 2000;
    // Empty: no screenshot. Otherwise the window is saved here as a PNG
    // just before the run ends.
    std::string screenshot;
    bool help = false;
};

constexpr int DEMO_MAX_POINTS = 40000;
constexpr double DEMO_SCREENSHOT_SECONDS = 4.0;

// Fills options from argv; on a bad argument returns false and sets error to
// one line that names it.
bool parse_demo_options(int argc, char** argv, demo_options_t& options, std::string& error);

extern const char* const DEMO_USAGE;
