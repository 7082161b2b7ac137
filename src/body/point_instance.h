// What a frame draws of one live point: the record the walk writes and the
// draw uploads, one per point in slot order.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>

struct point_instance_t {
    glm::vec3 position; // where the glide has the point now
    float scale;
    glm::vec4 color; // alpha carries the fade
};

// The vertex shader reads these bytes as its per-instance attributes.
static_assert(sizeof(point_instance_t) == 32, "one point is 32 bytes");
static_assert(offsetof(point_instance_t, scale) == 12, "scale follows the position");
static_assert(offsetof(point_instance_t, color) == 16, "colour follows the scale");
