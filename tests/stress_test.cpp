// Several host threads call the six point operations at random while the
// render thread draws thousands of points; afterwards the table must hold
// exactly the points the threads kept, and the run must stop cleanly.
#include "skyvane.h"
#include "skyvane/host/points.h"
#include "support/point_table.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int HOST_THREADS = 4;
constexpr int OPERATIONS_PER_THREAD = 100000;
constexpr auto HAMMER_TIME = std::chrono::seconds(3);
constexpr int DRAWN_POINTS = 3000;
constexpr size_t MOST_POINTS_PER_THREAD = 400;
// Generous: under the sanitizers a frame of thousands of points is slow.
constexpr double BUILD_SECONDS = 60.0;

// What the test knows of the table: the live slots. A thread enters a slot
// after create_point has returned it and removes it before it clears it, so a
// slot that create_point hands out is never in the ledger.
struct ledger_t {
    std::mutex mutex;
    std::set<uint64_t> live;
    int handed_out_twice = 0;
};

// A huge slot value that names the same slot.
uint64_t alias_of(uint64_t slot, std::mt19937_64& random) {
    const uint64_t laps = (std::numeric_limits<uint64_t>::max() - slot) / POINT_CAPACITY;
    return slot + POINT_CAPACITY * (random() % (laps + 1));
}

struct hammer_result_t {
    int operations = 0;
    int creations = 0;
    int full_table = 0;
};

// Positions are always (v, v, v), so a torn write shows as unequal components.
hammer_result_t hammer(ledger_t& ledger, unsigned seed, clock_type::time_point deadline) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<uint64_t> mine;
    hammer_result_t result;
    for (; result.operations < OPERATIONS_PER_THREAD && clock_type::now() < deadline;
         ++result.operations) {
        switch (random() % 6) {
        case 0: {
            if (mine.size() >= MOST_POINTS_PER_THREAD)
                break;
            const float v = coordinate(random);
            const uint64_t slot = create_point(v, v, v);
            if (slot >= POINT_CAPACITY) {
                ++result.full_table;
                break;
            }
            ++result.creations;
            mine.push_back(slot);
            std::lock_guard<std::mutex> hold(ledger.mutex);
            ledger.handed_out_twice += !ledger.live.insert(slot).second;
            break;
        }
        case 1: {
            if (mine.empty())
                break;
            const size_t pick = random() % mine.size();
            const uint64_t slot = mine[pick];
            mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(pick));
            {
                std::lock_guard<std::mutex> hold(ledger.mutex);
                ledger.live.erase(slot);
            }
            clear_point(alias_of(slot, random));
            break;
        }
        case 2: {
            const float v = coordinate(random);
            update_point(random_slot(random), v, v, v);
            break;
        }
        case 3:
            set_color(random_slot(random), unit(random), unit(random), unit(random));
            break;
        case 4:
            set_lifetime(random_slot(random), unit(random) * 10.0f - 1.0f);
            break;
        default:
            set_scale(random_slot(random), 0.1f + unit(random) * 3.0f);
            break;
        }
    }
    return result;
}

TEST(Stress, HostThreadsAndTheRenderThreadKeepTheTableConsistent) {
    ASSERT_TRUE(start(800, 600));
    ledger_t ledger;
    for (int i = 0; i < DRAWN_POINTS; ++i) {
        const float v = static_cast<float>(i % 100) * 8.0f - 400.0f;
        ledger.live.insert(create_point(v, v, v));
    }
    ASSERT_EQ(ledger.live.size(), size_t(DRAWN_POINTS));
    // The render thread is drawing all of them before the hammering begins.
    ASSERT_TRUE(wait_until(all_live_points_drawn, BUILD_SECONDS));

    std::vector<hammer_result_t> results(HOST_THREADS);
    std::vector<std::thread> threads;
    const auto deadline = clock_type::now() + HAMMER_TIME;
    for (int t = 0; t < HOST_THREADS; ++t)
        threads.emplace_back(
            [&, t] { results[t] = hammer(ledger, 1234u + static_cast<unsigned>(t), deadline); });
    for (std::thread& thread : threads)
        thread.join();

    for (const hammer_result_t& result : results) {
        EXPECT_GT(result.creations, 0);
        EXPECT_EQ(result.full_table, 0);
    }
    EXPECT_EQ(ledger.handed_out_twice, 0);
    // The points created under load are drawn once the load is gone.
    EXPECT_TRUE(wait_until(all_live_points_drawn, BUILD_SECONDS));
    ASSERT_TRUE(stop_eventually());

    lock_acquire(point_lock);
    std::set<uint64_t> live_in_table;
    for (int32_t i = 0; i < POINT_CAPACITY; ++i) {
        const point_t& point = point_table[i];
        if (point.free)
            continue;
        live_in_table.insert(static_cast<uint64_t>(i));
        EXPECT_TRUE(point.to.x == point.to.y && point.to.y == point.to.z) << "slot " << i;
    }
    EXPECT_LT(slot_cursor, uint64_t(POINT_CAPACITY));
    lock_release(point_lock);
    EXPECT_EQ(live_in_table, ledger.live);
}

} // namespace
