// What the render thread learns for the host's polling calls: the point
// under the cursor and the clicks not yet taken. A lock of its own guards
// it, held only to copy a few values.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <glm/glm.hpp>

// A point as a frame drew it; slot SKYVANE_NO_SLOT for none.
struct picked_t {
    uint64_t slot;
    glm::vec3 position;
};

// Clicks kept for the host; a click past this many drops the oldest.
constexpr uint32_t CLICK_QUEUE_SIZE = 64;

struct pick_state_t {
    bool run_open;  // from start to the stop that ends the run
    bool view_open; // the render thread draws frames
    picked_t hovered;
    picked_t clicks[CLICK_QUEUE_SIZE]; // a ring: the oldest at first_click
    uint32_t first_click;
    uint32_t click_count;
};

// Exists for the whole life of the library, like point_lock.
extern lock_t pick_lock;
// Guarded by pick_lock.
extern pick_state_t pick_state;

// The calls below take pick_lock themselves.
// start: no hover, no click, no frame, and the host's calls answer.
void open_pick_state();
// The stop that ends the run: the host's calls answer nothing.
void close_pick_state();
// The render thread's view begins or ends; the hover goes.
void set_view_open(bool open);
// The render thread's findings of one frame or one click.
void publish_hovered(picked_t hovered);
void queue_click(picked_t click);
