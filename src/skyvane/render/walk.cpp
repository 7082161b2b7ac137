// The walk of the table into one record per live point, a stretch of slots
// under point_lock at a time.
#include "skyvane/render/walk.h"

#include "skyvane/render/animate.h"
#include "skyvane/shared/point_table.h"

bool walk_points(std::vector<point_instance_t>& points, std::vector<uint64_t>& slots, double now) {
    constexpr uint64_t HOLD_WORDS = WALK_HOLD_SLOTS / 64;
    lock_acquire_first(point_lock);
    points.clear();
    slots.clear();
    bool changing = false;
    bool animated = false; // since the lock was last taken
    for (uint64_t word = 0; word < live_bits.size(); ++word) {
        // Only the live slots of each word are read.
        for (uint64_t bits = live_bits[word]; bits != 0; bits &= bits - 1) {
            const uint64_t i = word * 64 + static_cast<uint64_t>(__builtin_ctzll(bits));
            points.push_back(animate_point(point_table[i], now));
            changing = changing || point_changing(point_table[i], now);
            slots.push_back(i);
            animated = true;
        }
        if (animated && (word + 1) % HOLD_WORDS == 0) {
            lock_release_to_waiter(point_lock);
            lock_acquire_first(point_lock);
            animated = false;
        }
    }
    lock_release(point_lock);
    return changing;
}

uint64_t current_table_version() {
    lock_acquire_first(point_lock);
    const uint64_t version = table_version;
    lock_release(point_lock);
    return version;
}

bool walk_still_holds(const walked_records_t& walked, uint64_t version, const size_rule_t& sizes) {
    return walked.walked && !walked.changing && walked.table_version == version &&
           walked.sizes.factor == sizes.factor && walked.sizes.by_depth == sizes.by_depth &&
           walked.sizes.depth_row == sizes.depth_row;
}
