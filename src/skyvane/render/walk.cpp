#include "skyvane/render/walk.h"

#include "skyvane/render/animate.h"
#include "skyvane/shared/point_table.h"

#include <algorithm>

void walk_points(std::vector<point_instance_t>& points, double now) {
    lock_acquire_first(point_lock);
    points.clear();
    uint64_t held_over = 0; // slots read since the lock was last taken
    for (uint64_t chunk = 0; chunk < chunk_live_points.size(); ++chunk) {
        // A stretch without live points costs one look at its count.
        if (chunk_live_points[chunk] == 0)
            continue;
        if (held_over >= WALK_HOLD_SLOTS) {
            lock_release_to_waiter(point_lock);
            lock_acquire_first(point_lock);
            held_over = 0;
        }
        const uint64_t first = chunk * WALK_CHUNK_SLOTS;
        const uint64_t end = std::min(point_capacity, first + WALK_CHUNK_SLOTS);
        for (uint64_t i = first; i < end; ++i)
            if (!point_table[i].free)
                points.push_back(animate_point(point_table[i], now));
        held_over += end - first;
    }
    lock_release(point_lock);
}
