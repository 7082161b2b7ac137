// The render thread's own state, and its reset at the start of a run.
#include "skyvane/render/render_state.h"

#include "skyvane/render/frame_records.h"

render_state_t render_state;
draw_scratch_t draw_scratch;
cpu_raster_t cpu_raster;
std::vector<point_instance_t> frame_points;
std::vector<uint64_t> frame_slots;

void reset_render_state(float width, float height) {
    render_state = render_state_t{};
    begin_raster_run(cpu_raster);
    render_state.window_size = glm::vec2(width, height);
}

projection_params_t window_projection(glm::vec2 window_size) {
    return projection_params_t(window_size.x, window_size.y, PROJECTION_FOV_DEGREES);
}
