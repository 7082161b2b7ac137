// The point calls on the host's threads: slots handed out, moved, coloured,
// faded and cleared in the table under point_lock.
#include "skyvane/host/points.h"

#include "camera/finite.h"
#include "messages/messages.h"
#include "skyvane.h"
#include "skyvane/host/capacity.h"
#include "skyvane/shared/clock.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The generator of the C standard's example rand: 15-bit results, one state
// per thread, never seeded, so a run's colours repeat from process to process.
thread_local uint32_t random_state = 1;

// Searches round the table from slot_cursor, which stays on the slot found. With 4 slots, the
// cursor at 2 and only slot 1 free, it tries 2, 3, 0 and then 1. A slot freed behind the cursor is
// therefore reused only once the search has come round to it.
int64_t find_free_slot() {
    // A full table is known without a lap of the search.
    if (live_points == point_capacity)
        return -1;
    const uint64_t first = slot_cursor;
    do {
        if (point_table[slot_cursor].free)
            return static_cast<int64_t>(slot_cursor);
        slot_cursor = (slot_cursor + 1) % point_capacity;
    } while (slot_cursor != first);
    // Reached only after a full lap in which no slot was marked free.
    return -1;
}

} // namespace

// On true the caller holds point_lock and must end with leave_point_call; on false it holds
// nothing.
bool enter_point_call() {
    lock_acquire(point_lock);
    if (table_open)
        return true;
    // The flag is read and set under the lock, so of several threads refused at once just one
    // prints, and it does so after the release.
    const bool first_refusal = !refusal_reported;
    refusal_reported = true;
    lock_release(point_lock);
    if (first_refusal)
        print_message(message_t::not_running);
    return false;
}

// Sizing comes first because the loop below writes to the table that it may have replaced. If it
// fails, table_open is left unset and point calls stay refused.
bool open_point_table() {
    lock_acquire(point_lock);
    const bool sized = size_point_table(capacity_asked);
    if (sized) {
        // Needed for a new table, whose memory is uninitialised, and for a kept one, which still
        // holds the last run's points.
        for (uint64_t i = 0; i < point_capacity; ++i)
            point_table[i].free = true;
        live_points = 0;
        std::fill(live_bits.begin(), live_bits.end(), 0u);
        // The cursor carries over, within the table in force.
        slot_cursor %= point_capacity;
        ++table_version;
        table_open = true;
        refusal_reported = false;
    }
    lock_release(point_lock);
    return sized;
}

// Taking the lock waits out a point call in progress. An array call between two chunks finds the
// table closed at its next one.
void close_point_table() {
    lock_acquire(point_lock);
    table_open = false;
    lock_release(point_lock);
}

// The unsigned product wraps by definition. From state 1 the next state is 1103527590, whose upper
// bits give 16838, and the result is about 0.514.
float random_unit() {
    random_state = random_state * 1103515245u + 12345u;
    const uint32_t r = (random_state / 65536u) % 32768u;
    return static_cast<float>(r) / 32767.0f;
}

// The caller must handle -1. Otherwise the slot is counted live and every field is written afresh,
// so nothing of an earlier point in it survives.
int64_t create_point_locked(glm::vec3 at, double now) {
    const int64_t slot = find_free_slot();
    if (slot < 0)
        return -1;
    count_live(static_cast<uint64_t>(slot));

    point_t& point = point_table[slot];
    std::memset(static_cast<void*>(&point), 0, sizeof point);
    point.free = false;
    point.from = at;
    point.to = at;
    point.drawn = at;
    // Age divided by infinity is 0, so the point does not fade until a lifetime is set.
    point.lifetime = std::numeric_limits<double>::infinity();
    point.stamp = now;
    point.scale = 1.0f;
    // Each channel lies between 0.1 and 1.1, so none is fully dark. Separate statements fix the
    // order of the draws, which the arguments of one call would not: a thread's first point gets
    // blue from the first draw, about 0.614.
    const double blue = random_unit() + 0.1;
    const double green = random_unit() + 0.1;
    const double red = random_unit() + 0.1;
    point.color =
        glm::vec3(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
    return slot;
}

void print_table_full() {
    print_message(message_t::table_full, point_capacity);
}

// The new glide starts where the point was last drawn, so a change of target halfway does not make
// it jump. The fade is measured from the same stamp and starts over too.
void update_point_locked(point_t& point, glm::vec3 to, double now) {
    point.to = to;
    // A glide from a non-finite place stays non-finite to its end (0 times
    // infinity is not 0), so such a point goes straight to its target.
    point.from = all_finite(point.drawn) ? point.drawn : point.to;
    point.stamp = now;
}

void set_color_locked(point_t& point, glm::vec3 rgb) {
    point.color = rgb;
}

// The lifetime counts from this call, not from the point's creation.
void set_lifetime_locked(point_t& point, float seconds, double now) {
    point.stamp = now;
    point.lifetime = seconds;
}

void set_scale_locked(point_t& point, float scale) {
    point.scale = scale;
}

// Clearing a free slot again must not lower the live count twice. The index comes from the
// address, so the point has to be an element of point_table itself.
void clear_point_locked(point_t& point) {
    if (!point.free)
        count_freed(static_cast<uint64_t>(&point - point_table));
    point.free = true;
}

extern "C" uint64_t create_point(float x, float y, float z) {
    if (!enter_point_call())
        return SKYVANE_NO_SLOT;
    // The clock is read with the lock already held, so time spent waiting for it does not age the
    // new point.
    const int64_t slot = create_point_locked(glm::vec3(x, y, z), now_seconds());
    leave_point_call();
    if (slot < 0) {
        print_table_full();
        return SKYVANE_NO_SLOT;
    }
    return static_cast<uint64_t>(slot);
}

extern "C" void update_point(uint64_t slot, float x, float y, float z) {
    // The slot is tested before the lock is taken, so a call with SKYVANE_NO_SLOT neither waits,
    // asks for a frame nor uses up the one refusal message.
    if (!names_a_slot(slot) || !enter_point_call())
        return;
    update_point_locked(point_table[slot_index(slot)], glm::vec3(x, y, z), now_seconds());
    leave_point_call();
}

extern "C" void clear_point(uint64_t slot) {
    if (!names_a_slot(slot) || !enter_point_call())
        return;
    clear_point_locked(point_table[slot_index(slot)]);
    leave_point_call();
}

extern "C" void set_color(uint64_t slot, float r, float g, float b) {
    if (!names_a_slot(slot) || !enter_point_call())
        return;
    set_color_locked(point_table[slot_index(slot)], glm::vec3(r, g, b));
    leave_point_call();
}

extern "C" void set_lifetime(uint64_t slot, float seconds) {
    if (!names_a_slot(slot) || !enter_point_call())
        return;
    set_lifetime_locked(point_table[slot_index(slot)], seconds, now_seconds());
    leave_point_call();
}

extern "C" void set_scale(uint64_t slot, float scale) {
    if (!names_a_slot(slot) || !enter_point_call())
        return;
    set_scale_locked(point_table[slot_index(slot)], scale);
    leave_point_call();
}
