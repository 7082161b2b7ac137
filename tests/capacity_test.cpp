// set_capacity and capacity, and the rules of slots at any capacity.
#include "skyvane.h"
#include "skyvane/host/capacity.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/points.h"
#include "skyvane/render/walk.h"
#include "skyvane/shared/clock.h"
#include "support/output.h"
#include "support/point_table.h"
#include "support/run.h"
#include "support/sanitized.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string IN_A_RUN =
    "Cannot change the capacity during a run: call set_capacity before start or after stop.\n";
const std::string ZERO = "Cannot set a capacity of 0 slots: the table needs at least one.\n";

TEST(Capacity, IsTheDefaultUntilSetAndIsRefusedDuringARunAndAtZero) {
    EXPECT_EQ(capacity(), uint64_t(SKYVANE_CAPACITY));
    EXPECT_EQ(printed_by([] { EXPECT_FALSE(set_capacity(0)); }), ZERO);
    EXPECT_EQ(capacity(), uint64_t(SKYVANE_CAPACITY));
    EXPECT_EQ(printed_by([] { EXPECT_TRUE(set_capacity(100)); }), "");
    EXPECT_EQ(capacity(), 100u);

    ASSERT_TRUE(start(320, 240));
    EXPECT_EQ(printed_by([] { EXPECT_FALSE(set_capacity(200)); }), IN_A_RUN);
    EXPECT_EQ(printed_by([] { EXPECT_FALSE(set_capacity(0)); }), IN_A_RUN);
    EXPECT_EQ(capacity(), 100u);
    // The run's table is the one asked for before its start.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(create_point(0, 0, 0), uint64_t(i));
    EXPECT_EQ(printed_by([] { EXPECT_EQ(create_point(0, 0, 0), SKYVANE_NO_SLOT); }),
              "Point table is full: all 100 slots hold live points.\n");
    ASSERT_TRUE(stop_eventually());

    EXPECT_TRUE(set_capacity(200));
    ASSERT_TRUE(start(320, 240));
    EXPECT_EQ(capacity(), 200u);
    EXPECT_TRUE(live_slots().empty());
    ASSERT_TRUE(stop_eventually());
}

// Each capacity with slot values and the table index each names.
struct wrap_case {
    uint64_t capacity;
    std::vector<std::pair<uint64_t, uint64_t>> names; // slot value, index
};

class CapacityWrap : public ::testing::TestWithParam<wrap_case> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(counter_frequency_read(counter_frequency));
        ASSERT_TRUE(set_capacity(GetParam().capacity));
        ASSERT_TRUE(open_point_table());
    }
};

TEST_P(CapacityWrap, SlotsWrapAndTheTableFillsAtTheCapacityInForce) {
    const uint64_t slots = GetParam().capacity;
    slot_cursor = slots - 1;
    EXPECT_EQ(create_point(0, 0, 0), slots - 1);
    for (uint64_t i = 0; i + 1 < slots; ++i)
        ASSERT_EQ(create_point(0, 0, 0), i); // wrapped to 0
    EXPECT_EQ(printed_by([] { EXPECT_EQ(create_point(0, 0, 0), SKYVANE_NO_SLOT); }),
              "Point table is full: all " + std::to_string(slots) + " slots hold live points.\n");

    for (const auto& [slot, index] : GetParam().names) {
        set_scale(slot, 5.0f);
        EXPECT_EQ(point_table[index].scale, 5.0f) << "slot " << slot;
        clear_point(slot);
        EXPECT_TRUE(point_table[index].free) << "slot " << slot;
        EXPECT_EQ(create_point(1, 2, 3), index) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, CapacityWrap,
    // The largest slot value that names a slot is one below SKYVANE_NO_SLOT.
    ::testing::Values(wrap_case{1, {{0, 0}, {1, 0}, {UINT64_MAX - 1, 0}}},
                      wrap_case{7, {{6, 6}, {7, 0}, {UINT64_MAX - 1, (UINT64_MAX - 1) % 7}}},
                      // One past a word of the live bits, so its bits are kept.
                      wrap_case{65, {{64, 64}, {65, 0}, {UINT64_MAX - 1, (UINT64_MAX - 1) % 65}}}),
    [](const auto& info) { return "slots_" + std::to_string(info.param.capacity); });

// The cursor carries over from run to run, within the table of each.
TEST(Capacity, TheCursorCarriesOverModuloTheNewCapacity) {
    ASSERT_TRUE(counter_frequency_read(counter_frequency));
    ASSERT_TRUE(set_capacity(SKYVANE_CAPACITY));
    ASSERT_TRUE(open_point_table());
    slot_cursor = 50010;
    EXPECT_EQ(create_point(0, 0, 0), 50010u);
    close_point_table();
    ASSERT_TRUE(set_capacity(100));
    ASSERT_TRUE(open_point_table());
    EXPECT_EQ(create_point(0, 0, 0), 10u);
    EXPECT_EQ(create_point(0, 0, 0), 11u);
    close_point_table();
    ASSERT_TRUE(set_capacity(SKYVANE_CAPACITY));
    ASSERT_TRUE(open_point_table());
    EXPECT_EQ(create_point(0, 0, 0), 11u);
}

// The walk reads the live slots by their bits, across the seams between
// words, between the tasks its threads share and between the stretches it
// holds the lock for, and keeps the slots' order.
TEST(Capacity, TheWalkFindsEveryLivePointAcrossWordsTasksAndStretchesInSlotOrder) {
    constexpr uint64_t HOLD = WALK_HOLD_SLOTS;
    constexpr uint64_t TASK = WALK_TASK_SLOTS;
    ASSERT_TRUE(counter_frequency_read(counter_frequency));
    ASSERT_TRUE(set_capacity(2 * HOLD + 3));
    ASSERT_TRUE(open_point_table());
    const std::vector<uint64_t> live = {
        0, 63, 64, TASK - 1, TASK, HOLD - 1, HOLD, HOLD + 3 * TASK, 2 * HOLD + 2};
    for (const uint64_t index : live) {
        slot_cursor = index;
        ASSERT_EQ(create_point(float(index), 0, 0), index);
    }
    work_pool_t pool;
    std::vector<point_instance_t> walked;
    std::vector<uint64_t> walked_slots;
    const auto walked_x = [&] {
        walk_points(walked, walked_slots, now_seconds(), pool);
        std::vector<uint64_t> x;
        for (const point_instance_t& point : walked)
            x.push_back(static_cast<uint64_t>(std::lround(point.position.x)));
        EXPECT_EQ(walked_slots, x) << "each record's slot";
        return x;
    };
    EXPECT_EQ(walked_x(), live);
    clear_point(63);
    clear_point(TASK);
    clear_point(HOLD);
    EXPECT_EQ(walked_x(),
              (std::vector<uint64_t>{0, 64, TASK - 1, HOLD - 1, HOLD + 3 * TASK, 2 * HOLD + 2}));
    clear_point(HOLD); // already free: its bit and the count stay right
    EXPECT_EQ(live_points, 6u);
    slot_cursor = 65;
    ASSERT_EQ(create_point(65.0f, 0, 0), 65u);
    EXPECT_EQ(walked_x(), (std::vector<uint64_t>{0, 64, 65, TASK - 1, HOLD - 1, HOLD + 3 * TASK,
                                                 2 * HOLD + 2}));
    // Every point of a stretch cleared: the walk passes it by.
    for (const uint64_t index : {TASK - 1, uint64_t{0}, uint64_t{64}, uint64_t{65}, HOLD - 1})
        clear_point(index);
    EXPECT_EQ(walked_x(), (std::vector<uint64_t>{HOLD + 3 * TASK, 2 * HOLD + 2}));
    stop_work_pool(pool);
}

// Capacities whose table cannot be had: one whose size does not fit the
// address space, and one that fits it but is beyond any memory.
struct unallocatable_case {
    const char* name;
    uint64_t slots;
    bool needs_the_allocator; // the sanitizers' allocators abort instead of failing
};

void PrintTo(const unallocatable_case& c, std::ostream* out) {
    *out << c.slots << " slots";
}

class Unallocatable : public ::testing::TestWithParam<unallocatable_case> {};

TEST_P(Unallocatable, StartSaysHowMuchWasAskedAndFailsAndALaterStartWorks) {
#if defined(SKYVANE_SANITIZED)
    if (GetParam().needs_the_allocator)
        GTEST_SKIP() << "the sanitizer's allocator aborts on a size this large";
#endif
    const uint64_t slots = GetParam().slots;
    ASSERT_TRUE(set_capacity(slots));
    char expected[256];
    snprintf(expected, sizeof expected,
             "Cannot start: a table of %llu slots needs %.1f MiB (%llu bytes a slot), and that "
             "much memory cannot be had.\n",
             static_cast<unsigned long long>(slots),
             static_cast<double>(slots) * static_cast<double>(bytes_per_slot()) / 1048576.0,
             static_cast<unsigned long long>(bytes_per_slot()));
    EXPECT_EQ(printed_by([] { EXPECT_FALSE(start(320, 240)); }), expected);
    EXPECT_FALSE(running);
    EXPECT_EQ(view_state(), SKYVANE_VIEW_STOPPED);
    EXPECT_EQ(capacity(), slots);
    EXPECT_EQ(create_point(0, 0, 0), SKYVANE_NO_SLOT);

    ASSERT_TRUE(set_capacity(1000));
    ASSERT_TRUE(start(320, 240));
    EXPECT_EQ(create_point(0, 0, 0), 0u);
    EXPECT_TRUE(stop_eventually());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Unallocatable,
                         ::testing::Values(unallocatable_case{"TwoToThe62", 1ull << 62, false},
                                           unallocatable_case{"TwoToThe44", 1ull << 44, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A view of 2^24 slots: created in batches, full at the last one, wrapping
// at 2^24, and drawn. The points lie behind the camera, so the frame walks
// them all without handing any to the rasteriser.
TEST(Capacity, AViewOfSixteenMillionSlotsFillsWrapsAndWalksThemAll) {
    constexpr uint64_t SLOTS = 16777216;
    constexpr uint64_t BATCH = 1 << 16;
    ASSERT_TRUE(set_capacity(SLOTS));
    ASSERT_TRUE(start(320, 240));
    const float behind[3] = {static_cast<float>(SKYVANE_VIEW_CENTRE_X), 5000.0f, -20000.0f};
    std::vector<float> xyz;
    for (uint64_t i = 0; i < BATCH; ++i)
        xyz.insert(xyz.end(), behind, behind + 3);
    std::vector<uint64_t> slots(BATCH);
    for (uint64_t first = 0; first < SLOTS; first += BATCH) {
        ASSERT_EQ(create_points(xyz.data(), BATCH, slots.data()), BATCH);
        ASSERT_EQ(slots.front(), first);
        ASSERT_EQ(slots.back(), first + BATCH - 1);
    }
    EXPECT_EQ(printed_by([] { EXPECT_EQ(create_point(0, 0, 0), SKYVANE_NO_SLOT); }),
              "Point table is full: all 16777216 slots hold live points.\n");
    // 2^64 - 2 names the last but one slot, 2^24 the first: the search goes
    // on from the last slot handed out, and wraps.
    clear_point(UINT64_MAX - 1);
    clear_point(SLOTS);
    EXPECT_EQ(create_point(1, 1, 1), 0u);
    EXPECT_EQ(create_point(1, 1, 1), SLOTS - 2);
    EXPECT_TRUE(wait_until(all_live_points_drawn, 600.0));
    EXPECT_EQ(view_state(), SKYVANE_VIEW_OPEN);
    EXPECT_TRUE(stop_eventually());
}

} // namespace
