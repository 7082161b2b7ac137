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
