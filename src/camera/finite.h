// The test that a position is usable: every coordinate finite.
#pragma once

#include <cmath>
#include <glm/glm.hpp>

inline bool all_finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
