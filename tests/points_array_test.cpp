#include "skyvane.h"
#include "skyvane/host/points.h"
#include "skyvane/shared/clock.h"
#include "support/output.h"
#include "support/point_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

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
        EXPECT_EQ(point.from, glm::vec3(i, 2.0f * i, 3.0f * i));
        EXPECT_EQ(point.color, glm::vec3(0.5f, float(i), -1.0f));
        EXPECT_EQ(point.scale, 0.25f * i);
        EXPECT_EQ(point.lifetime, 10.0 + i);
    }

    clear_points(slots.data(), count);
    for (uint64_t i = 0; i < count; ++i)
        EXPECT_TRUE(at(slots[i]).free);
}

INSTANTIATE_TEST_SUITE_P(Counts, ArrayLength, ::testing::Values(1, 4095, 4096, 4097, 9000));

TEST_F(PointArrays, SlotsNameTheirSlotModuloCapacity) {
    const uint64_t slots[] = {56987, UINT64_MAX};
    make_live(0);
    make_live(25187);
    const float xyz[] = {1, 2, 3, 4, 5, 6};
    update_points(slots, xyz, 2);
    EXPECT_EQ(point_table[0].to, glm::vec3(1, 2, 3));
    EXPECT_EQ(point_table[25187].to, glm::vec3(4, 5, 6));
}

TEST_F(PointArrays, UpdateStartsEachGlideWhereThePointWasLastDrawn) {
    uint64_t slot = 0;
    const float placed[] = {0, 0, 0};
    ASSERT_EQ(create_points(placed, 1, &slot), 1u);
    point_t& point = at(slot);
    point.drawn = glm::vec3(7, 8, 9);
    const double before = now_seconds();
    const float to[] = {1, 1, 1};
    update_points(&slot, to, 1);
    EXPECT_EQ(point.from, glm::vec3(7, 8, 9));
    EXPECT_LE(before, point.stamp);
}

TEST_F(PointArrays, AFullTableGivesTheRestNoSlotAndPrintsOneLine) {
    slot_cursor = POINT_CAPACITY - 3;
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
    EXPECT_TRUE(point_table[1].free);
}

} // namespace
