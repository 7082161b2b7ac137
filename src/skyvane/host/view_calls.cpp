// The host's camera and guide calls: look_at, fit_view and set_guides. Each
// leaves a request that the next frame applies.
#include "camera/finite.h"
#include "skyvane.h"
#include "skyvane/shared/view_requests.h"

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
