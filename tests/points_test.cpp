// The point calls on the table: slots handed out, reused and refused.
#include "skyvane.h"
#include "skyvane/host/points.h"
#include "skyvane/render/animate.h"
#include "skyvane/shared/clock.h"
#include "support/output.h"
#include "support/point_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Checks how slots of the point table are handed out, freed and reused, and what the point calls
// leave in a slot's record. The tests call the library's functions, then read point_table directly
// or through at, so both the returned slot and the stored fields are checked. The table,
// slot_cursor and point_capacity are shared state: expected slots such as 0, 1 and 2 here hold
// only when a test begins with an empty table and the cursor at 0. Glides are checked by handing
// animate_point times counted from the point's stamp, so no test has to wait.
TEST_F(PointTable, NumbersSlotsFromTheCursorUpward) {
    EXPECT_EQ(create_point(0, 0, 0), 0u);
    EXPECT_EQ(create_point(0, 0, 0), 1u);
    EXPECT_EQ(create_point(0, 0, 0), 2u);
}

TEST_F(PointTable, ReusesTheSlotClearedLast) {
    create_point(0, 0, 0);
    const uint64_t last = create_point(0, 0, 0);
    // Slots 0 and 1 are taken, so after this clear both 1 and 2 are free: the next create must
    // give 1 again, and the one after it 2.
    clear_point(last);
    EXPECT_EQ(create_point(0, 0, 0), last);
    EXPECT_EQ(create_point(0, 0, 0), last + 1);
}

TEST_F(PointTable, ReusesASlotBehindTheCursorOnlyAfterWrapping) {
    // Slots 0 to 56985 are free but lie behind the cursor, so the search takes the last slot,
    // 56986, first and reaches 0 only by wrapping.
    slot_cursor = POINT_CAPACITY - 1;
    EXPECT_EQ(create_point(0, 0, 0), uint64_t(POINT_CAPACITY - 1));
    EXPECT_EQ(create_point(0, 0, 0), 0u); // wrapped
    EXPECT_EQ(create_point(0, 0, 0), 1u);
}

TEST_F(PointTable, FullTablePrintsOneLineAndReturnsNoSlot) {
    for (uint64_t i = 0; i < point_capacity; ++i)
        make_live(i);
    // One record is kept as a sample: a create that overwrote a live point instead of refusing
    // would leave 1, 2, 3 in some slot.
    const point_t before = point_table[123];
    uint64_t slot = 0;
    const std::string printed = printed_by([&] { slot = create_point(1, 2, 3); });
    EXPECT_EQ(slot, SKYVANE_NO_SLOT);
    EXPECT_EQ(printed, "Point table is full: all 56987 slots hold live points.\n");
    EXPECT_EQ(std::memcmp(&before, &point_table[123], sizeof before), 0);
    // A slot freed later is found again.
    clear_point(40000);
    // With 40000 the one free slot, the search has to pass over live slots to find it, and the
    // earlier refusal must not have left the table marked as full.
    EXPECT_EQ(create_point(0, 0, 0), 40000u);
}

struct slot_case {
    // What the calls are given, which may be far beyond the capacity.
    uint64_t slot;
    // The slot modulo 56987, worked out by hand so that the test does not repeat the library's own
    // reduction.
    int32_t index;
};

class SlotModulo : public PointTable, public ::testing::WithParamInterface<slot_case> {};

TEST_P(SlotModulo, EveryOperationNamesTheSlotModuloCapacity) {
    const slot_case c = GetParam();
    make_live(c.index);
    set_color(c.slot, 0.25f, 0.5f, 0.75f);
    set_scale(c.slot, 3.0f);
    set_lifetime(c.slot, 7.0f);
    update_point(c.slot, 4, 5, 6);
    // Read by the plain index, not by the slot, so a call that reduced the slot differently would
    // leave this record without the new values.
    const point_t& point = point_table[c.index];
    EXPECT_EQ(point.color.r, 0.25f);
    EXPECT_EQ(point.scale, 3.0f);
    EXPECT_EQ(point.lifetime, 7.0);
    EXPECT_EQ(point.to, glm::vec3(4, 5, 6));
    clear_point(c.slot);
    EXPECT_TRUE(point_table[c.index].free);
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotModulo,
                         ::testing::Values(slot_case{0, 0}, slot_case{56986, 56986},
                                           slot_case{56987, 0}, slot_case{56988, 1},
                                           slot_case{UINT64_MAX - 1, 25186}),
                         [](const auto& info) {
                             // Named by the slot and not by the index, since slots 0 and 56987
                             // share index 0 and test names in a suite must differ.
                             return "slot_" + std::to_string(info.param.slot);
                         });

// SKYVANE_NO_SLOT, which a full table hands out, names no point: taken
// modulo the capacity it would be slot 25187.
struct no_slot_call_t {
    const char* name;
    void (*call)();
};

// GoogleTest finds this overload by the argument's type and shows the call's name in place of the
// struct's raw bytes.
void PrintTo(const no_slot_call_t& call, std::ostream* out) {
    *out << call.name;
}

class NoSlot : public PointTable, public ::testing::WithParamInterface<no_slot_call_t> {};

// At the default capacity and at one the host asked for, where it would name
// another slot.
TEST_P(NoSlot, ChangesNoPoint) {
    // The slot to guard moves with the capacity: the largest 64-bit value modulo 1000 is 615.
    for (const uint64_t slots : {uint64_t{SKYVANE_CAPACITY}, uint64_t{1000}}) {
        SCOPED_TRACE(slots);
        // The capacity is set between closing the old table and opening the new one, so the new
        // table has the size asked for.
        close_point_table();
        ASSERT_TRUE(set_capacity(slots));
        ASSERT_TRUE(open_point_table());
        // Slot 0 and the slot the modulo would give are made live, so that a call which wrongly
        // reached either would change a point in use.
        for (uint64_t slot : {uint64_t{0}, SKYVANE_NO_SLOT % slots}) {
            make_live(slot_index(slot));
            // No field holds 9, the value the calls pass, and free is false, so a stray write or
            // clear shows up in the comparison.
            at(slot) =
                point_t{false, glm::vec3(1), glm::vec3(2), glm::vec3(3), glm::vec3(4), 5, 6, 7};
        }
        // The whole table is copied, so a write to a slot other than the two prepared ones is
        // caught as well.
        const std::vector<point_t> before(point_table, point_table + point_capacity);
        GetParam().call();
        EXPECT_EQ(std::memcmp(before.data(), point_table, point_capacity * sizeof(point_t)), 0);
    }
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// no_slot_call_t.
const no_slot_call_t NO_SLOT_CALLS[] = {
    {"update_point", [] { update_point(SKYVANE_NO_SLOT, 9, 9, 9); }},
    {"clear_point", [] { clear_point(SKYVANE_NO_SLOT); }},
    {"set_color", [] { set_color(SKYVANE_NO_SLOT, 9, 9, 9); }},
    {"set_lifetime", [] { set_lifetime(SKYVANE_NO_SLOT, 9); }},
    {"set_scale", [] { set_scale(SKYVANE_NO_SLOT, 9); }},
};

INSTANTIATE_TEST_SUITE_P(SingleCalls, NoSlot, ::testing::ValuesIn(NO_SLOT_CALLS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointTable, NewPointDefaults) {
    // Colours are random, so the range is checked over many points. A channel is a draw from 0 to
    // 1 plus 0.1, hence the bounds 0.1 and 1.1, both included.
    for (int i = 0; i < 200; ++i) {
        const uint64_t slot = create_point(1.5f, -2.0f, 3.0f);
        const point_t& point = at(slot);
        EXPECT_FALSE(point.free);
        EXPECT_EQ(point.from, glm::vec3(1.5f, -2.0f, 3.0f));
        EXPECT_EQ(point.to, point.from);
        EXPECT_EQ(point.drawn, point.from);
        EXPECT_EQ(point.scale, 1.0f);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_GE(point.color[channel], 0.1f);
            EXPECT_LE(point.color[channel], 1.1f);
        }
        EXPECT_TRUE(std::isinf(point.lifetime) && point.lifetime > 0);
    }
}

TEST_F(PointTable, ColourIsDrawnBlueThenGreenThenRed) {
    // The same generator, run on a fresh thread, replays the draws.
    float draws[3] = {};
    // Both runs need a thread of their own: on this thread, earlier draws would already have moved
    // the generator on. The join comes before draws is read.
    std::thread([&] {
        for (float& draw : draws)
            draw = random_unit();
    }).join();
    uint64_t slot = 0;
    std::thread([&] { slot = create_point(0, 0, 0); }).join();
    const glm::vec3 color = at(slot).color;
    // The sum is taken in double, because 0.1 is one, and then narrowed to float; the exact
    // comparison relies on create_point rounding the same way.
    EXPECT_EQ(color.b, static_cast<float>(draws[0] + 0.1));
    EXPECT_EQ(color.g, static_cast<float>(draws[1] + 0.1));
    EXPECT_EQ(color.r, static_cast<float>(draws[2] + 0.1));
}

TEST_F(PointTable, RandomUnitCoversZeroToOne) {
    // The bounds start crossed over, so the first draw replaces both: a first draw of 0.5 sets low
    // and high to 0.5.
    float low = 1, high = 0;
    for (int i = 0; i < 200000; ++i) {
        const float r = random_unit();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // Both ends must turn up exactly, not just be approached, within the 200,000 draws.
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 1.0f);
}

TEST_F(PointTable, SetColorStoresUnclamped) {
    const uint64_t slot = create_point(0, 0, 0);
    set_color(slot, -2.0f, 1.5f, 100.0f);
    EXPECT_EQ(at(slot).color, glm::vec3(-2.0f, 1.5f, 100.0f));
}

TEST_F(PointTable, CreateRewritesAReusedSlotWhole) {
    const uint64_t slot = create_point(0, 0, 0);
    point_t& point = at(slot);
    // Written straight into the record, as if the point had been drawn away from where it was
    // placed.
    point.drawn = glm::vec3(1, 2, 3);
    set_scale(slot, 5);
    set_lifetime(slot, 2);
    clear_point(slot);
    // The reference taken above still names the new point only if the same slot comes back, so the
    // test stops here otherwise.
    ASSERT_EQ(create_point(7, 8, 9), slot);
    EXPECT_EQ(point.drawn, glm::vec3(7, 8, 9));
    EXPECT_EQ(point.scale, 1.0f);
    EXPECT_TRUE(std::isinf(point.lifetime));
}

TEST_F(PointTable, OperationsOnAFreeSlotAreNotDrawnAndForgotten) {
    set_color(10, 1, 1, 1);
    set_scale(10, 9);
    update_point(10, 1, 1, 1);
    EXPECT_TRUE(point_table[10].free);
    // Without this the search would begin at 0 and hand out that slot instead of the one written
    // to above.
    slot_cursor = 10;
    ASSERT_EQ(create_point(0, 0, 0), 10u);
    EXPECT_EQ(point_table[10].scale, 1.0f);
    EXPECT_EQ(point_table[10].to, glm::vec3(0.0f));
}

TEST_F(PointTable, UpdateStartsTheGlideWhereThePointWasLastDrawn) {
    const uint64_t slot = create_point(0, 0, 0);
    point_t& point = at(slot);
    update_point(slot, 10, 0, 0);
    animate_point(point, point.stamp + 0.025); // half way
    EXPECT_NEAR(point.drawn.x, 5.0f, 1e-4f);
    // The three candidates for the new start differ: 0 is the old start, 10 the old target and 5
    // the place last drawn, which is the one expected.
    update_point(slot, 5, 10, 0);
    EXPECT_NEAR(point.from.x, 5.0f, 1e-4f);
    EXPECT_EQ(point.to, glm::vec3(5, 10, 0));
}

TEST_F(PointTable, UpdateBeforeTheFirstFrameGlidesFromThePlacedPosition) {
    const uint64_t slot = create_point(3, 4, 5);
    // No frame has run, so the start comes from the drawn place that create_point set to the
    // placed position.
    update_point(slot, 6, 7, 8);
    EXPECT_EQ(at(slot).from, glm::vec3(3, 4, 5));
    EXPECT_EQ(at(slot).to, glm::vec3(6, 7, 8));
}

// Drawn places and created places with a component that is not finite; a
// glide from any of them would never reach a finite place again.
const glm::vec3 NON_FINITE_PLACES[] = {
    {std::nanf(""), 0, 0},
    {0, std::numeric_limits<float>::infinity(), 0},
    {0, 0, -std::numeric_limits<float>::infinity()},
};

TEST_F(PointTable, AMoveFromANonFinitePlaceEndsAtItsTarget) {
    for (const glm::vec3 place : NON_FINITE_PLACES) {
        // Placed there, and then drawn there mid-glide.
        const uint64_t slot = create_point(place.x, place.y, place.z);
        point_t& point = at(slot);
        // Creation also sets drawn to the bad place, so the update cannot start there and takes
        // its target as the start: the point jumps instead of gliding.
        update_point(slot, 1, 2, 3);
        EXPECT_EQ(point.from, glm::vec3(1, 2, 3));
        // One second is well past the end of a glide that is half done after 0.025 seconds.
        animate_point(point, point.stamp + 1.0);
        EXPECT_EQ(point.drawn, glm::vec3(1, 2, 3));
        point.drawn = place;
        update_point(slot, 4, 5, 6);
        EXPECT_EQ(point.from, glm::vec3(4, 5, 6));
        animate_point(point, point.stamp + 1.0);
        EXPECT_EQ(point.drawn, glm::vec3(4, 5, 6));
    }
}

TEST_F(PointTable, StampsComeFromTheClock) {
    const double before = now_seconds();
    const uint64_t slot = create_point(0, 0, 0);
    const double created = at(slot).stamp;
    update_point(slot, 1, 1, 1);
    const double moved = at(slot).stamp;
    set_lifetime(slot, 1);
    const double timed = at(slot).stamp;
    // Equal stamps are accepted, since two calls may fall within one step of the clock.
    EXPECT_LE(before, created);
    EXPECT_LE(created, moved);
    EXPECT_LE(moved, timed);
    EXPECT_LE(timed, now_seconds());
}

} // namespace
