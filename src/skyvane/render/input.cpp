// The window's mouse, key, framebuffer-size and refresh handlers, and the
// served pages' input handed to them.
#include "skyvane/render/input.h"

#include "skyvane.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/render/pick_frame.h"
#include "skyvane/render/render_state.h"
#include "skyvane/render/render_target.h"
#include "skyvane/shared/frame_capture.h"
#include "skyvane/shared/view_requests.h"
#include "skyvane/shared/viewer_input.h"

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
        left_button(render_state.picking, frame_record, action);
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

namespace {

int window_button(viewer_button_t button) {
    switch (button) {
    case viewer_button_t::left:
        return GLFW_MOUSE_BUTTON_LEFT;
    case viewer_button_t::middle:
        return GLFW_MOUSE_BUTTON_MIDDLE;
    case viewer_button_t::right:
        break;
    }
    return GLFW_MOUSE_BUTTON_RIGHT;
}

// The page's key letters are the keys' names, and GLFW numbers its letter
// keys as the capital letters' codes.
int window_key(char key) {
    return GLFW_KEY_A + (key - 'A');
}

// A page reports its cursor only over its picture, and while a drag holds
// it also beyond: the cursor is over the view while it is inside it.
void viewer_cursor_at(GLFWwindow* window, glm::ivec2 size, double x, double y) {
    on_cursor_enter(window,
                    x >= 0.0 && y >= 0.0 && x < size.x && y < size.y ? GLFW_TRUE : GLFW_FALSE);
    on_cursor_pos(window, x, y);
}

void apply_one(render_target_t& target, const viewer_input_t& input) {
    GLFWwindow* window = target.window;
    switch (input.kind) {
    case viewer_input_kind_t::leave:
        on_cursor_enter(window, GLFW_FALSE);
        break;
    case viewer_input_kind_t::move:
        viewer_cursor_at(window, target.framebuffer_size, input.x, input.y);
        break;
    case viewer_input_kind_t::press:
    case viewer_input_kind_t::release:
        viewer_cursor_at(window, target.framebuffer_size, input.x, input.y);
        on_mouse_button(window, window_button(input.button),
                        input.kind == viewer_input_kind_t::press ? GLFW_PRESS : GLFW_RELEASE, 0);
        break;
    case viewer_input_kind_t::wheel:
        on_scroll(window, 0.0, input.amount);
        break;
    case viewer_input_kind_t::key:
        on_key(window, window_key(input.key), 0, GLFW_PRESS, 0);
        break;
    case viewer_input_kind_t::resize:
        if (!target.offscreen)
            glfwSetWindowSize(window, input.width, input.height);
        else if (resize_offscreen_target(target, input.width, input.height))
            on_framebuffer_size(window, input.width, input.height);
        break;
    }
}

} // namespace

void apply_viewer_input(render_target_t& target) {
    static viewer_input_t taken[VIEWER_INPUT_CAPACITY];
    size_t count = 0;
    take_viewer_input(taken, count);
    for (size_t i = 0; i < count; ++i)
        apply_one(target, taken[i]);
}
