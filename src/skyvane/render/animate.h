// The per-frame fade and glide of one live point.
#pragma once

#include "body/point_instance.h"
#include "skyvane/shared/point_table.h"

#include <glm/glm.hpp>

// Every move is a straight glide of this many seconds.
constexpr float GLIDE_SECONDS = 0.05f;

// t*b + (1 - t)*a, with (1 - t) formed in float.
inline double lerp(double a, double b, float t) {
    return t * b + (1.0f - t) * a;
}
inline glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return t * b + (1.0f - t) * a;
}

// The point as drawn at `now`: the glide's position, which the slot keeps as
// `drawn`, and the colour with the fade's alpha, both timed from the stamp.
point_instance_t animate_point(point_t& point, double now);

// Whether the point as drawn at `now` may still look different later: its
// glide has not ended, or it fades (a finite lifetime above 0 not yet over).
// A point that neither glides nor fades is drawn the same at every later
// time.
bool point_changing(const point_t& point, double now);
