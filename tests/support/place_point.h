// Placing a point of a colour through the public functions, as a host does.
#pragma once

#include "skyvane.h"

#include <cstdint>
#include <glm/glm.hpp>

// A new point at `at` in the given colour; returns its slot.
inline uint64_t place_point(glm::vec3 at, glm::vec3 colour) {
    const uint64_t slot = create_point(at.x, at.y, at.z);
    set_color(slot, colour.r, colour.g, colour.b);
    return slot;
}
