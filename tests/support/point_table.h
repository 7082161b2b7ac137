// The point table as the tests read it: under the lock when a render thread
// may be running, and as start leaves it when none is.
#pragma once

#include "skyvane/shared/clock.h"
#include "skyvane/shared/point_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>

// Every slot value of the 64-bit range is valid: a third of these are any
// value, a third the table's own indices, a third just below 2^64.
inline uint64_t random_slot(std::mt19937_64& random) {
    switch (random() % 3) {
    case 0:
        return random();
    case 1:
        return random() % POINT_CAPACITY;
    default:
        return std::numeric_limits<uint64_t>::max() - random() % (4 * POINT_CAPACITY);
    }
}

// A copy of one slot, taken under the lock.
inline point_t read_slot(uint64_t slot) {
    lock_acquire(point_lock);
    const point_t point = point_table[slot_index(slot)];
    lock_release(point_lock);
    return point;
}

// The numbers of the slots that hold live points, read under the lock.
inline std::set<uint64_t> live_slots() {
    std::set<uint64_t> live;
    lock_acquire(point_lock);
    for (uint64_t i = 0; i < point_capacity; ++i)
        if (!point_table[i].free)
            live.insert(static_cast<uint64_t>(i));
    lock_release(point_lock);
    return live;
}

// Marks a free slot live as create_point would, without writing the rest of
// it; the caller holds the lock or runs no render thread.
inline void make_live(uint64_t index) {
    if (point_table[index].free)
        count_live(index);
    point_table[index].free = false;
}

// The table as start leaves it, without a render thread racing the checks.
class PointTable : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(counter_frequency_read(counter_frequency));
        ASSERT_TRUE(open_point_table());
        slot_cursor = 0;
    }
    static point_t& at(uint64_t slot) { return point_table[slot_index(slot)]; }
};
