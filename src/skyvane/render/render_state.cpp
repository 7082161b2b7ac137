// The render thread's own state, and its resets at the start of a run.
#include "skyvane/render/render_state.h"

GLFWwindow* window = nullptr;
GLuint shader_program = 0;
GLuint quad_program = 0;
GLuint mesh_program = 0;
mesh_load_t mesh_load;
draw_scratch_t draw_scratch;
body_t point_body;
sprite_body_t sprite_body;
guide_body_t guide_body;
orbit_camera_t camera;
projection_params_t projection_params;
bool rotating = false;
bool panning = false;
double last_cursor_x = 0.0;
double last_cursor_y = 0.0;
bool frame_all_requested = false;

void reset_view(float width, float height) {
    camera = initial_camera();
    projection_params = projection_params_t(width, height, PROJECTION_FOV_DEGREES);
}
