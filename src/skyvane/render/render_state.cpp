// The render thread's own state, and its reset at the start of a run.
#include "skyvane/render/render_state.h"

#include "skyvane/render/frame_record.h"

render_state_t render_state;

void reset_render_state(float width, float height) {
    render_state = render_state_t{};
    begin_raster_run(frame_record.raster);
    render_state.window_size = glm::vec2(width, height);
}

projection_params_t window_projection(glm::vec2 window_size) {
    return projection_params_t(window_size.x, window_size.y, PROJECTION_FOV_DEGREES);
}
