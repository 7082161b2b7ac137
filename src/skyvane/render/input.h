// The window's handlers: the mouse, the keys and the framebuffer's size drive
// the camera and the projection. Each handler, the refresh's too, asks for
// the next frame (render_state.redraw).
// The served pages' input goes through the same handlers.
#pragma once

struct GLFWwindow;
struct render_target_t;

void on_framebuffer_size(GLFWwindow* window, int width, int height);
// The window's pixels were lost (uncovered on a server that keeps none of a
// covered window's): it is drawn again.
void on_window_refresh(GLFWwindow* window);
void on_cursor_pos(GLFWwindow* window, double xpos, double ypos);
void on_mouse_button(GLFWwindow* window, int button, int action, int mods);
void on_scroll(GLFWwindow* window, double xoffset, double yoffset);
// Picking asks whether the cursor is over the window.
void on_cursor_enter(GLFWwindow* window, int entered);
// R returns to the initial view; F asks for every live point to be framed;
// P saves the next frame as a numbered PNG; G shows or hides the guides;
// I and H show or hide the info line and the list of controls.
void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);

// Applies the input the served pages queued since the last frame, as if the
// window had delivered it; a page's new size resizes the offscreen
// framebuffer, or the window, which then reports its size as usual. The
// frame that begins calls it.
void apply_viewer_input(render_target_t& target);
