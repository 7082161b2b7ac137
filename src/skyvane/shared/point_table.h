// The point table and what else point_lock guards: the state that the host's
// point calls and the render thread's frame share.
#pragma once

#include "platform/platform.h"
#include "skyvane.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// The capacity of a table whose host never asked for another.
constexpr int32_t POINT_CAPACITY = static_cast<int32_t>(SKYVANE_CAPACITY);

// What the host's calls write, and the one field a frame writes for them.
struct point_t {
    bool free; // the slot holds no live point
    glm::vec3 from;
    glm::vec3 to;
    // Where the last frame drew the point, and where it was placed until a
    // frame draws it: the start of the next move's glide.
    glm::vec3 drawn;
    glm::vec3 color;
    float scale;
    double lifetime; // seconds; +infinity never fades
    double stamp;    // now_seconds() of the last create, move or set_lifetime
};

// Everything below is read or written only by a thread that holds point_lock.
// The lock exists for the whole life of the library, so a point call outside
// a run never meets a destroyed lock.
extern lock_t point_lock;

// The table of point_capacity slots that the latest start allocated; null
// before the first start.
extern point_t* point_table;
extern uint64_t point_capacity;
// The capacity the next start allocates (set_capacity).
extern uint64_t capacity_asked;
// Live slots in the whole table, and one bit per slot, set while it is
// live (slot i is bit i % 64 of word i / 64): the walk reads only the live
// slots, however few and scattered.
extern uint64_t live_points;
extern std::vector<uint64_t> live_bits;
// Counts the point calls that went ahead and the starts that opened the
// table: a frame that finds it where its last walk began, with nothing
// gliding or fading then, may keep that walk's records.
extern uint64_t table_version;
// Where the next free-slot search begins; carries over from run to run.
extern uint64_t slot_cursor;
// Point calls take effect only from the start that opens the table to the
// stop that ends the run; the first refused call since then has printed.
extern bool table_open;
extern bool refusal_reported;

// SKYVANE_NO_SLOT names no point: a call given it changes nothing. It is
// compared before any modulo, so it names no slot whatever the capacity.
inline bool names_a_slot(uint64_t slot) {
    return slot != SKYVANE_NO_SLOT;
}

// The table index that any other slot value names.
inline uint64_t slot_index(uint64_t slot) {
    return slot % point_capacity;
}

// Keep live_points and live_bits as a slot becomes live or free.
inline void count_live(uint64_t index) {
    ++live_points;
    live_bits[index / 64] |= uint64_t{1} << (index % 64);
}
inline void count_freed(uint64_t index) {
    --live_points;
    live_bits[index / 64] &= ~(uint64_t{1} << (index % 64));
}
