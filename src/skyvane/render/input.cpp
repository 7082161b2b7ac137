// The window's mouse, key, framebuffer-size and refresh handlers.
#include "skyvane/render/input.h"

#include "skyvane.h"
#include "skyvane/render/pick_frame.h"
#include "skyvane/render/render_state.h"
#include "skyvane/shared/frame_capture.h"
#include "skyvane/shared/view_requests.h"

#include <glad/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

void on_framebuffer_size(GLFWwindow* /*window*/, int width, int height) {
    render_state.redraw = true;
    render_state.window_size.x = static_cast<float>(width);
    render_state.window_size.y = static_cast<float>(height);
    glViewport(0, 0, width, height);
    render_state.target.framebuffer_size = glm::ivec2(width, height);
    publish_view_size(width, height);
}

void on_window_refresh(GLFWwindow* /*window*/) {
    render_state.redraw = true;
}

// Every input may change the picture: the camera, the point outlined under
// the cursor, the overlay.
void on_cursor_pos(GLFWwindow* /*window*/, double xpos, double ypos) {
    render_state.redraw = true;
    const glm::vec2 delta(static_cast<float>(xpos - render_state.last_cursor_x),
                          static_cast<float>(ypos - render_state.last_cursor_y));
    render_state.last_cursor_x = xpos;
    render_state.last_cursor_y = ypos;
    pointer_moved(render_state.picking.pointer, xpos, ypos);
    // Rotate first, so a pan in the same event moves along the new axes.
    if (render_state.rotating)
        render_state.camera.rotate(delta);
    if (render_state.panning)
        render_state.camera.pan(delta);
}

void on_mouse_button(GLFWwindow* /*window*/, int button, int action, int /*mods*/) {
    render_state.redraw = true;
    if (button == GLFW_MOUSE_BUTTON_RIGHT)
        render_state.rotating = action == GLFW_PRESS;
    if (button == GLFW_MOUSE_BUTTON_MIDDLE)
        render_state.panning = action == GLFW_PRESS;
    if (button == GLFW_MOUSE_BUTTON_LEFT)
        left_button(render_state.picking, frame_points, frame_slots, action);
}

void on_cursor_enter(GLFWwindow* /*window*/, int entered) {
    render_state.redraw = true;
    render_state.picking.pointer.inside = entered == GLFW_TRUE;
}

void on_scroll(GLFWwindow* /*window*/, double /*xoffset*/, double yoffset) {
    render_state.redraw = true;
    render_state.camera.zoom(static_cast<float>(yoffset));
}

void on_key(GLFWwindow* /*window*/, int key, int /*scancode*/, int action, int /*mods*/) {
    if (action != GLFW_PRESS)
        return;
    render_state.redraw = true;
    if (key == GLFW_KEY_R)
        render_state.camera = initial_camera();
    // The points are read under the lock, which only the frame takes.
    if (key == GLFW_KEY_F)
        render_state.frame_all_requested = true;
    if (key == GLFW_KEY_P)
        render_state.key_screenshot_requested = true;
    if (key == GLFW_KEY_G)
        guide_flags = guide_flags != 0 ? 0 : SKYVANE_GUIDE_AXES | SKYVANE_GUIDE_GRID;
    if (key == GLFW_KEY_I)
        render_state.picking.info_shown = !render_state.picking.info_shown;
    if (key == GLFW_KEY_H)
        render_state.picking.help_shown = !render_state.picking.help_shown;
}
