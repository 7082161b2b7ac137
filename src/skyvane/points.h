// The point table shared by the host's calls and the render thread.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <glm/glm.hpp>

constexpr int32_t POINT_CAPACITY = 56987;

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

extern point_t point_table[POINT_CAPACITY];
// Where the next free-slot search begins; carries over from run to run.
extern int32_t slot_cursor;
// Guards every slot and slot_cursor. It exists for the whole life of the
// library, so a point call outside a run never meets a destroyed lock.
extern lock_t point_lock;

// Marks every slot free and lets point calls take effect (start).
void open_point_table();
// Makes point calls do nothing until the table is opened again (the stop
// that ends a run).
void close_point_table();

// A value in [0, 1]: an integer drawn uniformly from 0 to 32767, over 32767.
float random_unit();

// The table index that a slot value names.
inline int32_t slot_index(uint64_t slot) {
    return static_cast<int32_t>(slot % POINT_CAPACITY);
}

// Takes point_lock for a point call that may go ahead. Outside a run the call
// does nothing: the lock is released again and the first refused call since
// the table closed prints one line, however many follow.
bool enter_point_call();

// The meaning of each point call, shared by the single and the array calls;
// the caller holds point_lock. `now` is the clock time the call stamps.
// create_point_locked returns the slot it filled, or -1 when none is free.
int32_t create_point_locked(glm::vec3 at, double now);
void update_point_locked(point_t& point, glm::vec3 to, double now);
void set_color_locked(point_t& point, glm::vec3 rgb);
void set_lifetime_locked(point_t& point, float seconds, double now);
void set_scale_locked(point_t& point, float scale);
void clear_point_locked(point_t& point);
// The one line a create prints when it finds the table full.
void print_table_full();
