// start, stop and view_state over runs, and point calls outside a run.
#include "skyvane.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/lifecycle.h"
#include "skyvane/host/points.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/run_state.h"
#include "support/output.h"
#include "support/point_table.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Lifecycle, FirstPointsOfTheProcessAreNumberedFromZero) {
    ASSERT_TRUE(start(320, 240));
    EXPECT_EQ(create_point(0, 0, 0), 0u);
    EXPECT_EQ(create_point(0, 0, 0), 1u);
    EXPECT_EQ(create_point(0, 0, 0), 2u);
    EXPECT_TRUE(stop_eventually());
}

TEST(Lifecycle, RestartFreesEverySlotAndNumberingContinues) {
    ASSERT_TRUE(start(320, 240));
    for (int i = 0; i < 5; ++i)
        create_point(0, 0, 0);
    ASSERT_TRUE(stop_eventually());
    EXPECT_FALSE(running);
    ASSERT_TRUE(start(320, 240));
    EXPECT_TRUE(live_slots().empty());
    EXPECT_EQ(create_point(0, 0, 0), 4u); // the cursor stood on the last slot handed out
    EXPECT_EQ(create_point(0, 0, 0), 5u);
    EXPECT_TRUE(stop_eventually());
}

// Outside a run every point call leaves the table as it was, create_point
// hands out no slot, and a whole stretch of such calls prints one line.
TEST(Lifecycle, PointCallsOutsideARunDoNothingAndSaySoOnce) {
    const auto calls = [] {
        EXPECT_EQ(create_point(1, 2, 3), SKYVANE_NO_SLOT);
        update_point(5, 1, 1, 1);
        set_color(5, 1, 0, 0);
        set_scale(5, 2);
        set_lifetime(5, 3);
        clear_point(5);
        EXPECT_EQ(create_point(4, 5, 6), SKYVANE_NO_SLOT);
    };
    const std::string refused =
        "Not running! Point calls do nothing before start and after stop.\n";
    const auto unchanged = [](const point_t& before) {
        return std::memcmp(&before, &point_table[5], sizeof before) == 0 && slot_cursor == 0;
    };

    // Before the first start there is no table to change.
    EXPECT_EQ(printed_by(calls), refused);
    EXPECT_EQ(printed_by(calls), "");
    EXPECT_EQ(slot_cursor, 0u);

    ASSERT_TRUE(start(320, 240));
    EXPECT_EQ(printed_by([] { EXPECT_EQ(create_point(0, 0, 0), 0u); }), "");
    ASSERT_TRUE(stop_eventually());

    const point_t stopped = point_table[5];
    EXPECT_EQ(printed_by(calls), refused);
    EXPECT_EQ(printed_by(calls), "");
    EXPECT_TRUE(unchanged(stopped));
}

// The state a run settles in, before the host stops it.
struct settled_case {
    const char* name;
    int32_t width;
    int32_t state;
};

class ViewState : public ::testing::TestWithParam<settled_case> {};

TEST_P(ViewState, FollowsTheRunFromOpeningToItsEndAndBackToStopped) {
    EXPECT_EQ(view_state(), SKYVANE_VIEW_STOPPED);
    ASSERT_TRUE(start(GetParam().width, 240));
    const int32_t early = view_state();
    EXPECT_TRUE(early == SKYVANE_VIEW_OPENING || early == GetParam().state) << early;
    EXPECT_TRUE(wait_until([] { return view_state() == GetParam().state; }, 60.0)) << view_state();
    EXPECT_TRUE(stop_eventually());
    EXPECT_EQ(view_state(), SKYVANE_VIEW_STOPPED);
}

INSTANTIATE_TEST_SUITE_P(Runs, ViewState,
                         ::testing::Values(settled_case{"Open", 320, SKYVANE_VIEW_OPEN},
                                           settled_case{"NoWindow", 0, SKYVANE_VIEW_FAILED}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
