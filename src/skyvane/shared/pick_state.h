// What the render thread learns for the host's polling calls: the point
// under the cursor and the clicks not yet taken. A mutex of its own guards
// it, held only to copy a few values.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

// A point as a frame drew it; slot SKYVANE_NO_SLOT for none.
struct picked_t {
    uint64_t slot;
    glm::vec3 position;
};

// Clicks kept for the host; a click past this many drops the oldest.
constexpr uint32_t CLICK_QUEUE_SIZE = 64;

// start: no hover, no click, no frame, and the host's calls answer.
void open_pick_state();
// The stop that ends the run: the host's calls answer nothing.
void close_pick_state();

// The render thread's view begins or ends; the hover goes.
void set_view_open(bool open);
// The render thread's findings of one frame or one click.
void publish_hovered(picked_t hovered);
void queue_click(picked_t click);

// The host's polling calls: the point under the cursor while the view is
// open, and the oldest click not yet taken in this run, which it takes; each
// gives slot SKYVANE_NO_SLOT when there is none.
picked_t read_hovered();
picked_t take_click();
