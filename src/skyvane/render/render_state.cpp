// The render thread's own state, and its reset at the start of a run.
#include "skyvane/render/render_state.h"

#include "skyvane/render/frame_record.h"

render_state_t render_state;

void reset_render_state(float width, float height) {
    // Assigning a fresh value resets every member, so the window size must be set after it. The
    // frame record is not replaced and keeps its room.
    render_state = render_state_t{};
    begin_raster_run(frame_record.raster);
    render_state.window_size = glm::vec2(width, height);
}

projection_params_t window_projection(glm::vec2 window_size) {
    return projection_params_t(window_size.x, window_size.y, PROJECTION_FOV_DEGREES);
}

frame_view_t frame_view_of(const render_state_t& state, const std::atomic<bool>* abandon) {
    // Built anew from the state at each call, so a changed camera or window size shows in the next
    // view. Converting the size to integers drops any fraction.
    return frame_view_t{state.camera.view(),
                        window_projection(state.window_size).projection(),
                        glm::ivec2(state.window_size),
                        state.shader_program,
                        state.quad_program,
                        state.mesh_program,
                        abandon};
}
