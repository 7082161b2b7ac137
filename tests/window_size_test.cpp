// Window sizes that no window can have. start still returns true; the render
// thread either fails its set-up with a line that says why and both window
// lines, or opens a window it can have and says what size it got; the host
// process survives, and the library works afterwards.
#include "skyvane.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/lifecycle.h"
#include "skyvane/host/points.h"
#include "support/output.h"
#include "support/own_display.h"
#include "support/sanitized.h"
#include "support/x11_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct window_size_case_t {
    const char* name;
    int32_t width, height;
    bool fails; // the set-up must fail with both window lines
    // The line that says why it failed, or what size the window got.
    const char* first_line;
};

void PrintTo(const window_size_case_t& size, std::ostream* out) {
    *out << size.name;
}

// The largest window's first frame on the CPU way clears a visibility
// buffer of 2 GB, which under a sanitizer has taken more than a minute on a
// loaded machine.
#if defined(SKYVANE_SANITIZED)
constexpr double SETTLE_SECONDS = 95.0;
#else
constexpr double SETTLE_SECONDS = 60.0;
#endif

class WindowSizes : public OwnDisplay, public ::testing::WithParamInterface<window_size_case_t> {};

TEST_P(WindowSizes, FailCleanlyOrOpenAWindow) {
    const window_size_case_t& size = GetParam();
    bool started = false;
    bool ended = false;
    bool settled = false;
    bool stopped = false;
    const std::string printed = printed_by([&] {
        started = start(size.width, size.height);
        create_point(0, 0, 0);
        settled =
            wait_until([&] { return (ended = thread_wait(render_thread, 0)) || points_drawn(); },
                       SETTLE_SECONDS);
        stopped = stop_eventually();
    });
    ASSERT_TRUE(started);
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(settled) << printed;
    const std::string first_line = std::string(size.first_line) + "\n";
    if (size.fails) {
        EXPECT_TRUE(ended);
        EXPECT_EQ(printed,
                  first_line + "Failed to create GLFW window\nFailed to initialize glfw window\n");
    } else {
        EXPECT_EQ(printed.substr(0, first_line.size()), first_line) << printed;
    }
    // The next run is a normal one.
    ASSERT_TRUE(start(320, 240));
    create_point(0, 0, 0);
    EXPECT_TRUE(wait_until(points_drawn, 60.0));
}

const window_size_case_t SIZES[] = {
    {"ZeroWidth", 0, 600, true, "Cannot open the window: its size 0 x 600 is below 1 pixel"},
    {"ZeroHeight", 800, 0, true, "Cannot open the window: its size 800 x 0 is below 1 pixel"},
    {"NegativeWidth", -1, 600, true, "Cannot open the window: its size -1 x 600 is below 1 pixel"},
    {"NegativeHeight", 800, -600, true,
     "Cannot open the window: its size 800 x -600 is below 1 pixel"},
    {"MostNegative", INT_MIN, INT_MIN, true,
     "Cannot open the window: its size -2147483648 x -2147483648 is below 1 pixel"},
    {"Largest", INT_MAX, INT_MAX, false,
     "The window is 16384 x 16384 pixels, not the 2147483648 x 2147483648 asked for: 16384 "
     "pixels is the most a side can have"},
    {"WideAndThin", 100000, 100, false,
     "The window is 16384 x 100 pixels, not the 100000 x 100 asked for: 16384 pixels is the most "
     "a side can have"},
    {"ThinAndTall", 100, 65535, false,
     "The window is 100 x 16384 pixels, not the 100 x 65535 asked for: 16384 pixels is the most "
     "a side can have"},
};

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizes, ::testing::ValuesIn(SIZES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
