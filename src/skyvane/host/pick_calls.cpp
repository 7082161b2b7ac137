// The host's polling calls about what the view shows: the point under the
// cursor, the clicks on points, and the frame rate.
#include "skyvane.h"
#include "skyvane/shared/frame_times.h"
#include "skyvane/shared/pick_state.h"

namespace {

uint64_t hand_over(const picked_t& picked, float* xyz) {
    if (picked.slot != SKYVANE_NO_SLOT && xyz != nullptr) {
        xyz[0] = picked.position.x;
        xyz[1] = picked.position.y;
        xyz[2] = picked.position.z;
    }
    return picked.slot;
}

} // namespace

extern "C" uint64_t hovered_point(float* xyz) {
    lock_acquire(pick_lock);
    const picked_t hovered =
        pick_state.view_open ? pick_state.hovered : picked_t{SKYVANE_NO_SLOT, glm::vec3(0.0f)};
    lock_release(pick_lock);
    return hand_over(hovered, xyz);
}

extern "C" uint64_t take_clicked_point(float* xyz) {
    picked_t click{SKYVANE_NO_SLOT, glm::vec3(0.0f)};
    lock_acquire(pick_lock);
    if (pick_state.run_open && pick_state.click_count > 0) {
        click = pick_state.clicks[pick_state.first_click];
        pick_state.first_click = (pick_state.first_click + 1) % CLICK_QUEUE_SIZE;
        --pick_state.click_count;
    }
    lock_release(pick_lock);
    return hand_over(click, xyz);
}

extern "C" float frame_rate(void) {
    return current_frame_rate();
}
