/*
 * Fades a point's alpha over its lifetime and glides it between two places, both by its age since
 * one shared stamp.
 */
#include "skyvane/animate.h"

void animate_point(point_t& point, double now) {
    const double age = now - point.stamp;

    float fade = static_cast<float>(age / point.lifetime);
    fade = glm::clamp(fade, 0.0f, 1.0f);
    point.body.color[3] = static_cast<float>(lerp(1.0, 0.0, fade));

    float glide = static_cast<float>(age / static_cast<double>(GLIDE_SECONDS));
    glide = glm::clamp(glide, 0.0f, 1.0f);
    point.body.model[3] = glm::vec4(lerp(point.from, point.to, glide), 1.0f);
}
