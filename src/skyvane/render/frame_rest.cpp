// The render thread between two frames: at once on to the next, or a wait.
#include "skyvane/render/frame_rest.h"

#include "platform/wake.h"
#include "platform/window_system.h"
#include "skyvane/render/frame.h"
#include "skyvane/render/render_state.h"
#include "skyvane/render/render_target.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/frame_request.h"
#include "skyvane/shared/frame_times.h"
#include "skyvane/shared/run_state.h"

namespace {

bool loop_ends(const render_target_t& target) {
    return render_target_closing(target) || stop_requested || window_system_failure() != nullptr;
}

} // namespace

void rest_until_next_frame(bool changing) {
    const render_target_t& target = render_state.target;
    for (;;) {
        if (changing || render_state.redraw || frame_request_waiting() || loop_ends(target))
            return;
        const double mesh_wait = seconds_to_mesh_attempt(now_seconds());
        if (mesh_wait == 0.0)
            return;
        note_view_idle(true, now_seconds());
        const bool window_events = wait_for_wake(!target.offscreen, mesh_wait);
        poll_render_target(target);
        // A window that another client destroyed sends only its notice: the
        // hold finds it gone, as the next frame's would, and ends the view.
        if (window_events && hold_render_target(target))
            release_render_target(target);
        note_view_idle(false, now_seconds());
    }
}
