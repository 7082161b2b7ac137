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
    return hand_over(read_hovered(), xyz);
}

extern "C" uint64_t take_clicked_point(float* xyz) {
    return hand_over(take_click(), xyz);
}

extern "C" float frame_rate(void) {
    return current_frame_rate();
}
