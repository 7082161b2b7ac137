// The host's camera, guide and size calls: look_at, fit_view, set_guides and
// set_point_size. Each leaves a request or a setting that the next frame
// applies.
#include "body/point_size.h"
#include "camera/finite.h"
#include "messages/messages.h"
#include "skyvane.h"
#include "skyvane/shared/frame_request.h"
#include "skyvane/shared/view_requests.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The size as the refusal names it; printf spells NaN and the infinities
// differently on each C runtime.
std::string size_text(float size) {
    if (std::isnan(size))
        return "NaN";
    if (std::isinf(size))
        return size > 0.0f ? "infinity" : "-infinity";
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(size));
    return text;
}

} // namespace

extern "C" void look_at(float eye_x, float eye_y, float eye_z, float target_x, float target_y,
                        float target_z) {
    const glm::vec3 eye(eye_x, eye_y, eye_z);
    const glm::vec3 target(target_x, target_y, target_z);
    // A camera with a coordinate that is not finite would draw nothing until R.
    if (!all_finite(eye) || !all_finite(target))
        return;
    request_aim(eye, target);
}

extern "C" void fit_view(void) {
    request_fit();
}

extern "C" void set_guides(uint32_t flags) {
    request_guides(flags & (SKYVANE_GUIDE_AXES | SKYVANE_GUIDE_GRID));
}

extern "C" void set_point_size(float size, int32_t unit) {
    if (!std::isfinite(size) || !(size > 0.0f)) {
        print_message(message_t::point_size_refused, size_text(size).c_str());
        return;
    }
    if (unit != SKYVANE_SIZE_WORLD && unit != SKYVANE_SIZE_PIXELS && unit != SKYVANE_SIZE_SCENE) {
        print_message(message_t::point_unit_unknown, static_cast<int>(unit));
        return;
    }
    point_size_setting = point_size_t{size, unit};
    request_frame();
}
