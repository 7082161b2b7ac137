// The per-frame fade and glide of one live point.
#include "skyvane/render/animate.h"

#include <cmath>

point_instance_t animate_point(point_t& point, double now) {
    const double age = now - point.stamp;

    float fade = static_cast<float>(age / point.lifetime);
    fade = glm::clamp(fade, 0.0f, 1.0f);
    const auto alpha = static_cast<float>(lerp(1.0, 0.0, fade));

    float glide = static_cast<float>(age / static_cast<double>(GLIDE_SECONDS));
    glide = glm::clamp(glide, 0.0f, 1.0f);
    point.drawn = lerp(point.from, point.to, glide);
    return point_instance_t{point.drawn, point.scale, glm::vec4(point.color, alpha)};
}

bool point_changing(const point_t& point, double now) {
    const double age = now - point.stamp;
    // An infinite lifetime fades by 0, and one of 0 or below is over or
    // never begins: the alpha stays.
    const bool fading =
        std::isfinite(point.lifetime) && point.lifetime > 0.0 && age < point.lifetime;
    return age < static_cast<double>(GLIDE_SECONDS) || fading;
}
