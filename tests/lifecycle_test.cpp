#include "host/host_state.h"
#include "host/lifecycle.h"
#include "host/points.h"
#include "shared/clock.h"
#include "shared/run_state.h"
#include "skyvane.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

std::string captured(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

TEST(Lifecycle, FirstPointsOfTheProcessAreNumberedFromZero) {
    ASSERT_TRUE(start(320, 240));
    EXPECT_EQ(create_point(0, 0, 0), 0u);
    EXPECT_EQ(create_point(0, 0, 0), 1u);
    EXPECT_EQ(create_point(0, 0, 0), 2u);
    EXPECT_TRUE(stop_eventually());
}

TEST(Lifecycle, SecondStartIsRefusedAndTheRunGoesOn) {
    ASSERT_TRUE(start(320, 240));
    const uint64_t slot = create_point(1, 2, 3);
    thread_t* first_thread = render_thread;
    bool again = true;
    EXPECT_EQ(captured([&] { again = start(320, 240); }),
              "Already running! Call stop before calling start again\n");
    EXPECT_FALSE(again);
    EXPECT_TRUE(running);
    EXPECT_EQ(render_thread, first_thread);
    lock_acquire(point_lock);
    EXPECT_FALSE(point_table[slot].free);
    lock_release(point_lock);
    EXPECT_TRUE(stop_eventually());
}

TEST(Lifecycle, RestartFreesEverySlotAndNumberingContinues) {
    ASSERT_TRUE(start(320, 240));
    for (int i = 0; i < 5; ++i)
        create_point(0, 0, 0);
    ASSERT_TRUE(stop_eventually());
    EXPECT_FALSE(running);
    ASSERT_TRUE(start(320, 240));
    lock_acquire(point_lock);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(point_table[i].free);
    lock_release(point_lock);
    EXPECT_EQ(create_point(0, 0, 0), 4u); // the cursor stood on the last slot handed out
    EXPECT_EQ(create_point(0, 0, 0), 5u);
    EXPECT_TRUE(stop_eventually());
}

TEST(Lifecycle, StopEndsTheThreadAndResetsTheRun) {
    ASSERT_TRUE(start(320, 240));
    EXPECT_TRUE(running);
    EXPECT_TRUE(stop_eventually());
    EXPECT_FALSE(running);
    EXPECT_TRUE(stop_requested);
    EXPECT_EQ(render_thread, nullptr);
}

TEST(Lifecycle, StopWithoutStartLeavesTheLibraryIdle) {
    std::string printed = captured([] { EXPECT_TRUE(stop()); });
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(running);
    ASSERT_TRUE(start(320, 240));
    EXPECT_TRUE(stop_eventually());
}

TEST(Lifecycle, SecondStopReturnsTrueAndDeletesNothing) {
    ASSERT_TRUE(start(320, 240));
    EXPECT_TRUE(stop_eventually());
    EXPECT_TRUE(stop());
    EXPECT_FALSE(running);
    // The lock is still usable.
    lock_acquire(point_lock);
    lock_release(point_lock);
    ASSERT_TRUE(start(320, 240));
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

    const point_t loaded = point_table[5];
    EXPECT_EQ(captured(calls), refused);
    EXPECT_EQ(captured(calls), "");
    EXPECT_TRUE(unchanged(loaded));

    ASSERT_TRUE(start(320, 240));
    EXPECT_EQ(captured([] { EXPECT_EQ(create_point(0, 0, 0), 0u); }), "");
    ASSERT_TRUE(stop_eventually());

    const point_t stopped = point_table[5];
    EXPECT_EQ(captured(calls), refused);
    EXPECT_EQ(captured(calls), "");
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

TEST(Lifecycle, ManyCyclesStayConsistent) {
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_TRUE(start(320, 240)) << cycle;
        create_point(cycle, 0, 0);
        ASSERT_TRUE(stop_eventually()) << cycle;
    }
}

TEST(Clock, ReadingsOnTwoThreadsShareOneScale) {
    ASSERT_TRUE(start(320, 240));
    const auto wall_before = std::chrono::steady_clock::now();
    const double here = now_seconds();
    double there = 0;
    std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        there = now_seconds();
    }).join();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    EXPECT_GT(there - here, 0.19);
    EXPECT_LE(there - here, wall + 1e-3);
    EXPECT_TRUE(stop_eventually());
}

} // namespace
