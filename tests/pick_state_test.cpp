// What the host's polling calls hand over without a window: the click queue.
#include "skyvane.h"
#include "skyvane/shared/pick_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Overfills the queue, drains it until SKYVANE_NO_SLOT, then checks that opening again and closing
// each discard a click still waiting.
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
    // The oldest clicks are dropped: with a size of 64, slots 36 to 99 remain, so taken[0] is 36.
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], 100 - CLICK_QUEUE_SIZE + i);

    // Left untaken, so the empty queue below must come from the second open.
    queue_click(picked_t{5, glm::vec3(0.0f)});
    open_pick_state();
    EXPECT_EQ(take_clicked_point(nullptr), SKYVANE_NO_SLOT);
    queue_click(picked_t{6, glm::vec3(0.0f)});
    close_pick_state();
    EXPECT_EQ(take_clicked_point(nullptr), SKYVANE_NO_SLOT);
}

} // namespace
