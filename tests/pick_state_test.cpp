// What the host's polling calls hand over without a window: the click queue
// and the frame rate from the noted frame times.
#include "skyvane.h"
#include "skyvane/shared/pick_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(ClickQueue, KeepsTheLatestClicksInOrderAndStartEmptiesIt) {
    open_pick_state();
    for (uint64_t slot = 0; slot < 100; ++slot)
        queue_click(picked_t{slot, glm::vec3(static_cast<float>(slot), 0.0f, 0.0f)});
    std::vector<uint64_t> taken;
    float xyz[3] = {0, 0, 0};
    for (uint64_t slot = take_clicked_point(xyz); slot != SKYVANE_NO_SLOT;
         slot = take_clicked_point(xyz)) {
        EXPECT_EQ(xyz[0], static_cast<float>(slot));
        taken.push_back(slot);
    }
    ASSERT_EQ(taken.size(), CLICK_QUEUE_SIZE);
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], 100 - CLICK_QUEUE_SIZE + i);

    queue_click(picked_t{5, glm::vec3(0.0f)});
    open_pick_state();
    EXPECT_EQ(take_clicked_point(nullptr), SKYVANE_NO_SLOT);
    queue_click(picked_t{6, glm::vec3(0.0f)});
    close_pick_state();
    EXPECT_EQ(take_clicked_point(nullptr), SKYVANE_NO_SLOT);
}

// Frames at a steady interval from `begin` to `end`, then the rate at `now`.
float rate_of(double interval, double begin, double end, double now) {
    auto state = std::make_unique<pick_state_t>();
    for (double t = begin; t <= end + 1e-9; t += interval)
        note_frame_locked(*state, t);
    return frame_rate_locked(*state, now);
}

TEST(FrameRate, CountsTheFramesOfTheLastSecond) {
    struct rate_case_t {
        const char* name;
        double interval, begin, end, now;
        float expected;
    };
    const rate_case_t cases[] = {
        {"steady at 60 per second", 1.0 / 60, 10.0, 13.0, 13.0, 60.0f},
        {"a view younger than a second", 0.01, 10.0, 10.5, 10.5, 100.0f},
        {"one frame so far", 0.01, 10.0, 10.0, 10.2, 0.0f},
        {"no frame for half a second", 0.01, 10.0, 12.0, 12.5, 50.0f},
        {"no frame for two seconds", 0.01, 10.0, 12.0, 14.0, 0.0f},
        {"more frames than are kept", 1.0 / 8000, 10.0, 12.0, 12.0, 8000.0f},
    };
    for (const rate_case_t& c : cases)
        EXPECT_NEAR(rate_of(c.interval, c.begin, c.end, c.now), c.expected, c.expected / 50 + 1)
            << c.name;
    EXPECT_EQ(frame_rate_locked(pick_state_t{}, 5.0), 0.0f) << "no frame";
}

} // namespace
