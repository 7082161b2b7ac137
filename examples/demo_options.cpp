// Reading the demo's command line.
#include "demo_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The demo's arguments are read in one pass from left to right, each value checked by a strict
// parser before it is stored. The first bad argument ends the pass with a one-line error, and
// options set before it keep their new values. The default length of a screenshot run is settled
// after the pass, so the order of the options does not matter.
const char* const DEMO_USAGE =
    "usage: skyvane_demo [--seconds N] [--points N] [--screenshot FILE.png]\n"
    "  --seconds N        run N seconds (default: until the window is closed or Ctrl-C)\n"
    "  --points N         points in the swarm, 1 to 40000 (default 2000)\n"
    "  --screenshot FILE  save the view as a PNG at the end of the run\n"
    "                     (which then lasts 4 seconds unless --seconds says otherwise)\n";

namespace {

bool parse_seconds(const char* text, double& seconds) {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    const double value = std::strtod(text, &end);
    // These tests refuse empty text, trailing characters as in "5s", out-of-range numbers, and the
    // "inf" and "nan" that strtod accepts. Zero is refused too, since 0.0 in the options stands
    // for no time limit.
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0.0)
        return false;
    seconds = value;
    return true;
}

bool parse_points(const char* text, int& points) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // The range is checked while the value is still a long, so the cast to int below cannot lose
    // anything.
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > DEMO_MAX_POINTS)
        return false;
    points = static_cast<int>(value);
    return true;
}

} // namespace

bool parse_demo_options(int argc, char** argv, demo_options_t& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            // Reading goes on after help, so a bad argument later in the line still fails.
            options.help = true;
            continue;
        }
        if (option != "--seconds" && option != "--points" && option != "--screenshot") {
            error = "unknown option '" + option + "' (try --help)";
            return false;
        }
        if (i + 1 == argc) {
            error = option + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--screenshot --help"
        // names a file "--help".
        const char* value = argv[++i];
        // The parser runs only for its own option and writes its target only on success, so a
        // refused value leaves the earlier one in place.
        if (option == "--seconds" && !parse_seconds(value, options.seconds)) {
            error =
                "--seconds needs a positive number of seconds, not '" + std::string(value) + "'";
            return false;
        }
        if (option == "--points" && !parse_points(value, options.points)) {
            error = "--points needs a whole number from 1 to " + std::to_string(DEMO_MAX_POINTS) +
                    ", not '" + value + "'";
            return false;
        }
        if (option == "--screenshot") {
            if (*value == '\0') {
                error = "--screenshot needs a file name";
                return false;
            }
            options.screenshot = value;
        }
    }
    // The picture is taken while the window is still open, so a screenshot
    // run always has an end of its own.
    if (!options.screenshot.empty() && options.seconds == 0.0)
        options.seconds = DEMO_SCREENSHOT_SECONDS;
    return true;
}
