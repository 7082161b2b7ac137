// The array point calls against the single ones, across the lock's chunks.
#include "skyvane.h"
#include "skyvane/host/points.h"
#include "skyvane/shared/clock.h"
#include "support/output.h"
#include "support/point_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Passes flat float buffers and slot arrays to the array calls, then reads the point table
// directly to see what each element became. Points are created or made live first, since the later
// calls find them by slot. One parameterised suite varies the array's length and another the call
// itself, at two capacities. The remaining tests cover slots past the capacity, where a glide
// starts, a full or closed table, and null arrays. Expected slot numbers rely on a fresh table
// handing out slots from 0 upwards.
class PointArrays : public PointTable {
  protected:
    // Positions (i, 2i, 3i) for i below count.
    static std::vector<float> positions(uint64_t count) {
        std::vector<float> xyz;
        for (uint64_t i = 0; i < count; ++i)
            xyz.insert(xyz.end(), {float(i), 2.0f * i, 3.0f * i});
        return xyz;
    }
};

// Sizes around the lock's chunk, so the seams between chunks are crossed.
class ArrayLength : public PointArrays, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(ArrayLength, EveryElementGetsWhatItsSingleCallWouldGive) {
    const uint64_t count = GetParam();
    const std::vector<float> xyz = positions(count);
    // 12345 is above every count tested, so an element that create_points left unwritten cannot
    // pass for its expected slot.
    std::vector<uint64_t> slots(count, 12345);
    ASSERT_EQ(create_points(xyz.data(), count, slots.data()), count);
    for (uint64_t i = 0; i < count; ++i) {
        ASSERT_EQ(slots[i], i);
        EXPECT_EQ(at(i).from, glm::vec3(i, 2.0f * i, 3.0f * i));
        EXPECT_EQ(at(i).scale, 1.0f);
    }

    std::vector<float> moved(xyz), rgb(3 * count), scales(count), seconds(count);
    for (uint64_t i = 0; i < count; ++i) {
        moved[3 * i] += 1;
        // Green grows with the element and blue is negative: colors must come back exactly as
        // given, not clamped to 0..1, and not shifted between elements.
        rgb[3 * i] = 0.5f, rgb[3 * i + 1] = float(i), rgb[3 * i + 2] = -1.0f;
        scales[i] = 0.25f * i;
        seconds[i] = 10.0f + i;
    }
    update_points(slots.data(), moved.data(), count);
    set_colors(slots.data(), rgb.data(), count);
    set_scales(slots.data(), scales.data(), count);
    set_lifetimes(slots.data(), seconds.data(), count);
    for (uint64_t i = 0; i < count; ++i) {
        const point_t& point = at(slots[i]);
        EXPECT_EQ(point.to, glm::vec3(i + 1.0f, 2.0f * i, 3.0f * i));
        // The glide still starts at the place of creation, because nothing has drawn the point
        // anywhere else yet.
        EXPECT_EQ(point.from, glm::vec3(i, 2.0f * i, 3.0f * i));
        EXPECT_EQ(point.color, glm::vec3(0.5f, float(i), -1.0f));
        // Quarters of these small integers are exact in float, so plain equality holds. Element 0
        // also checks that a scale of 0 is stored.
        EXPECT_EQ(point.scale, 0.25f * i);
        EXPECT_EQ(point.lifetime, 10.0 + i);
    }

    clear_points(slots.data(), count);
    for (uint64_t i = 0; i < count; ++i)
        EXPECT_TRUE(at(slots[i]).free);
}

// One short of 4096, exactly 4096 and one past it; 9000 is two stretches of 4096 and 808 more.
INSTANTIATE_TEST_SUITE_P(Counts, ArrayLength, ::testing::Values(1, 4095, 4096, 4097, 9000));

TEST_F(PointArrays, SlotsNameTheirSlotModuloCapacity) {
    // 56987 is the capacity itself and leaves 0; UINT64_MAX - 1 leaves 25186.
    const uint64_t slots[] = {56987, UINT64_MAX - 1};
    make_live(0);
    make_live(25186);
    const float xyz[] = {1, 2, 3, 4, 5, 6};
    update_points(slots, xyz, 2);
    EXPECT_EQ(point_table[0].to, glm::vec3(1, 2, 3));
    EXPECT_EQ(point_table[25186].to, glm::vec3(4, 5, 6));
}

// An array of slots from a create_points that filled the table ends in
// SKYVANE_NO_SLOT: those elements change nothing (modulo the capacity they
// would be slot 25187), and the others are applied as ever.
struct no_slot_array_call_t {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to, gives calls with
    // different parameters one shape.
    void (*call)(const uint64_t* slots, const float* values);
};

// GoogleTest finds this by argument type, so a failure shows the call's name instead of the
// struct's bytes.
void PrintTo(const no_slot_array_call_t& call, std::ostream* out) {
    *out << call.name;
}

class NoSlotInAnArray : public PointArrays,
                        public ::testing::WithParamInterface<no_slot_array_call_t> {};

// At the default capacity and at one the host asked for, where it would name
// another slot.
TEST_P(NoSlotInAnArray, ChangesNoPointAndTheOthersAreApplied) {
    // No number here is 9, the value passed below, so a write to any of them shows in the
    // comparison.
    const point_t live{false, glm::vec3(1), glm::vec3(2), glm::vec3(3), glm::vec3(4), 5, 6, 7};
    for (const uint64_t table_slots : {uint64_t{SKYVANE_CAPACITY}, uint64_t{1000}}) {
        SCOPED_TRACE(table_slots);
        close_point_table();
        ASSERT_TRUE(set_capacity(table_slots));
        ASSERT_TRUE(open_point_table());
        // Where the marker would land if it were reduced like an ordinary slot. A live point waits
        // there, so a stray write has something to change.
        const uint64_t named = SKYVANE_NO_SLOT % table_slots;
        for (const uint64_t index : {uint64_t{0}, named}) {
            make_live(index);
            point_table[index] = live;
        }
        // The marker stands on both sides of slot 0: a call that gave up at the first one would
        // leave slot 0 unchanged and fail.
        const uint64_t slots[] = {SKYVANE_NO_SLOT, 0, SKYVANE_NO_SLOT};
        // Enough for three positions or colors; scales and lifetimes read just the first three.
        const float values[] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
        GetParam().call(slots, values);
        EXPECT_EQ(std::memcmp(&point_table[named], &live, sizeof live), 0);
        EXPECT_NE(std::memcmp(&point_table[0], &live, sizeof live), 0);
    }
}

const no_slot_array_call_t NO_SLOT_ARRAY_CALLS[] = {
    {"update_points",
     [](const uint64_t* slots, const float* xyz) { update_points(slots, xyz, 3); }},
    {"clear_points", [](const uint64_t* slots, const float*) { clear_points(slots, 3); }},
    {"set_colors", [](const uint64_t* slots, const float* rgb) { set_colors(slots, rgb, 3); }},
    {"set_lifetimes", [](const uint64_t* slots, const float* s) { set_lifetimes(slots, s, 3); }},
    {"set_scales", [](const uint64_t* slots, const float* s) { set_scales(slots, s, 3); }},
};

INSTANTIATE_TEST_SUITE_P(ArrayCalls, NoSlotInAnArray, ::testing::ValuesIn(NO_SLOT_ARRAY_CALLS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointArrays, UpdateStartsEachGlideWhereThePointWasLastDrawn) {
    uint64_t slot = 0;
    const float placed[] = {0, 0, 0};
    ASSERT_EQ(create_points(placed, 1, &slot), 1u);
    point_t& point = at(slot);
    // Differs from both the created place and the target, so the expected start can come only from
    // the drawn position.
    point.drawn = glm::vec3(7, 8, 9);
    const double before = now_seconds();
    const float to[] = {1, 1, 1};
    update_points(&slot, to, 1);
    EXPECT_EQ(point.from, glm::vec3(7, 8, 9));
    EXPECT_LE(before, point.stamp);
}

TEST_F(PointArrays, AFullTableGivesTheRestNoSlotAndPrintsOneLine) {
    slot_cursor = POINT_CAPACITY - 3;
    // Fills slots 0 to 56984, leaving only the last two, 56985 and 56986, free.
    for (int32_t i = 0; i < POINT_CAPACITY - 2; ++i)
        make_live(i);
    const std::vector<float> xyz = positions(5);
    std::vector<uint64_t> slots(5, 0);
    uint64_t created = 0;
    const std::string printed =
        printed_by([&] { created = create_points(xyz.data(), 5, slots.data()); });
    EXPECT_EQ(created, 2u);
    EXPECT_EQ(slots, (std::vector<uint64_t>{POINT_CAPACITY - 2, POINT_CAPACITY - 1, SKYVANE_NO_SLOT,
                                            SKYVANE_NO_SLOT, SKYVANE_NO_SLOT}));
    EXPECT_EQ(printed, "Point table is full: all 56987 slots hold live points.\n");
}

TEST_F(PointArrays, OutsideARunNothingIsCreatedAndEverySlotSaysSo) {
    close_point_table();
    const std::vector<float> xyz = positions(3);
    std::vector<uint64_t> slots(3, 0);
    // Captures what the calls print; the text itself is not checked here.
    printed_by([&] {
        EXPECT_EQ(create_points(xyz.data(), 3, slots.data()), 0u);
        update_points(slots.data(), xyz.data(), 3);
    });
    EXPECT_EQ(slots, std::vector<uint64_t>(3, SKYVANE_NO_SLOT));
    EXPECT_TRUE(point_table[0].free);
}

TEST_F(PointArrays, ANullArrayDoesNothing) {
    make_live(0);
    const point_t before = point_table[0];
    const uint64_t slot = 0;
    const float values[] = {1, 2, 3};
    // Must stay 77: with a null array the output is not even filled with SKYVANE_NO_SLOT, unlike
    // outside a run.
    uint64_t out = 77;
    EXPECT_EQ(create_points(nullptr, 1, &out), 0u);
    EXPECT_EQ(create_points(values, 1, nullptr), 0u);
    EXPECT_EQ(out, 77u);
    update_points(nullptr, values, 1);
    update_points(&slot, nullptr, 1);
    set_colors(nullptr, values, 1);
    set_colors(&slot, nullptr, 1);
    set_scales(&slot, nullptr, 1);
    set_lifetimes(&slot, nullptr, 1);
    clear_points(nullptr, 1);
    EXPECT_EQ(std::memcmp(&before, &point_table[0], sizeof before), 0);
    // Slot 0 is live, so a point created by mistake would have taken slot 1.
    EXPECT_TRUE(point_table[1].free);
}

} // namespace
