// Window sizes that no window can have. start still returns true; the render
// thread either fails its set-up with both window lines or opens a window it
// can have; the host process survives, and the library works afterwards.
#include "skyvane.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/lifecycle.h"
#include "skyvane/host/points.h"
#include "support/output.h"
#include "support/private_display.h"
#include "support/x11_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct window_size_case_t {
    const char* name;
    int32_t width, height;
    bool fails; // the set-up must fail with both window lines
};

void PrintTo(const window_size_case_t& size, std::ostream* out) {
    *out << size.name;
}

class WindowSizes : public ::testing::TestWithParam<window_size_case_t> {
  protected:
    void SetUp() override { ASSERT_TRUE(open_private_display(display)); }
    void TearDown() override {
        stop_eventually();
        close_private_display(display);
    }
    private_display_t display;
};

TEST_P(WindowSizes, FailCleanlyOrOpenAWindow) {
    const window_size_case_t& size = GetParam();
    bool started = false;
    bool ended = false;
    bool settled = false;
    bool stopped = false;
    const std::string printed = printed_by([&] {
        started = start(size.width, size.height);
        create_point(0, 0, 0);
        settled = wait_until(
            [&] { return (ended = thread_wait(render_thread, 0)) || points_drawn(); }, 60.0);
        stopped = stop_eventually();
    });
    ASSERT_TRUE(started);
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(settled) << printed;
    if (size.fails) {
        EXPECT_TRUE(ended);
        EXPECT_EQ(printed, "Failed to create GLFW window\nFailed to initialize glfw window\n");
    }
    // The next run is a normal one.
    ASSERT_TRUE(start(320, 240));
    create_point(0, 0, 0);
    EXPECT_TRUE(wait_until(points_drawn, 60.0));
}

const window_size_case_t SIZES[] = {
    {"ZeroWidth", 0, 600, true},
    {"ZeroHeight", 800, 0, true},
    {"NegativeWidth", -1, 600, true},
    {"NegativeHeight", 800, -600, true},
    {"MostNegative", INT_MIN, INT_MIN, true},
    {"Largest", INT_MAX, INT_MAX, false},
    {"WideAndThin", 100000, 100, false},
    {"ThinAndTall", 100, 65535, false},
};

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizes, ::testing::ValuesIn(SIZES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
