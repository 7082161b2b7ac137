// The array calls: the single calls' meaning for every element, with the lock
// taken once per chunk, so a huge array never keeps the frame from the table
// for long.
#include "skyvane.h"
#include "skyvane/host/points.h"
#include "skyvane/shared/clock.h"

#include <algorithm>

namespace {

constexpr uint64_t CHUNK_POINTS = 4096;

// Runs apply(i, now) for every i below count, chunk by chunk under the lock;
// now is read once per chunk. False when the run ended before the last chunk
// (or before the first): the rest of the array is not applied.
template <typename apply_t>
bool for_each_chunk(uint64_t count, apply_t apply) {
    for (uint64_t first = 0; first < count; first += CHUNK_POINTS) {
        const uint64_t end = std::min(count, first + CHUNK_POINTS);
        if (!enter_point_call())
            return false;
        const double now = now_seconds();
        for (uint64_t i = first; i < end; ++i)
            apply(i, now);
        leave_point_call();
    }
    return true;
}

glm::vec3 triple_at(const float* values, uint64_t i) {
    return glm::vec3(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
}

// Runs apply(point, i, now) for the point that every slot but
// SKYVANE_NO_SLOT names, as for_each_chunk does.
template <typename apply_t>
void for_each_slot(const uint64_t* slots, uint64_t count, apply_t apply) {
    for_each_chunk(count, [&](uint64_t i, double now) {
        if (names_a_slot(slots[i]))
            apply(point_table[slot_index(slots[i])], i, now);
    });
}

} // namespace

extern "C" uint64_t create_points(const float* xyz, uint64_t count, uint64_t* slots) {
    if (xyz == nullptr || slots == nullptr)
        return 0;
    uint64_t created = 0;
    bool full = false;
    const bool applied = for_each_chunk(count, [&](uint64_t i, double now) {
        const int64_t slot = full ? -1 : create_point_locked(triple_at(xyz, i), now);
        full = slot < 0;
        slots[i] = full ? SKYVANE_NO_SLOT : static_cast<uint64_t>(slot);
        created += !full;
    });
    // Outside a run no point is created: every slot not yet written says so.
    if (!applied)
        std::fill(slots + created, slots + count, SKYVANE_NO_SLOT);
    if (full)
        print_table_full();
    return created;
}

extern "C" void update_points(const uint64_t* slots, const float* xyz, uint64_t count) {
    if (slots == nullptr || xyz == nullptr)
        return;
    for_each_slot(slots, count, [&](point_t& point, uint64_t i, double now) {
        update_point_locked(point, triple_at(xyz, i), now);
    });
}

extern "C" void set_colors(const uint64_t* slots, const float* rgb, uint64_t count) {
    if (slots == nullptr || rgb == nullptr)
        return;
    for_each_slot(slots, count, [&](point_t& point, uint64_t i, double) {
        set_color_locked(point, triple_at(rgb, i));
    });
}

extern "C" void set_scales(const uint64_t* slots, const float* scales, uint64_t count) {
    if (slots == nullptr || scales == nullptr)
        return;
    for_each_slot(slots, count,
                  [&](point_t& point, uint64_t i, double) { set_scale_locked(point, scales[i]); });
}

extern "C" void set_lifetimes(const uint64_t* slots, const float* seconds, uint64_t count) {
    if (slots == nullptr || seconds == nullptr)
        return;
    for_each_slot(slots, count, [&](point_t& point, uint64_t i, double now) {
        set_lifetime_locked(point, seconds[i], now);
    });
}

extern "C" void clear_points(const uint64_t* slots, uint64_t count) {
    if (slots == nullptr)
        return;
    for_each_slot(slots, count,
                  [&](point_t& point, uint64_t, double) { clear_point_locked(point); });
}
