// Where the render thread's frames go: the GLFW window, or, when there is no
// display to open, a framebuffer object of the asked size in an offscreen
// context. The frame loop holds, presents and polls through these calls
// alone, so it draws the same way into either.
#pragma once

#include <chrono>
#include <glad/gl.h>
#include <glm/glm.hpp>
#include <string>

struct GLFWwindow;

constexpr double OFFSCREEN_FRAMES_PER_SECOND = 60.0;

// The render thread's target; a fresh value is a window not yet opened.
struct render_target_t {
    // Decided once per run, before anything is opened.
    bool offscreen = false;
    GLFWwindow* window = nullptr; // null offscreen
    // Offscreen only: the framebuffer drawn into, which goes with its
    // context, and the time the next frame is due.
    GLuint framebuffer = 0;
    GLuint color_buffer = 0;
    GLuint depth_buffer = 0;
    std::chrono::steady_clock::time_point next_present{};
    // The framebuffer's size in pixels.
    glm::ivec2 framebuffer_size{0, 0};
};

// Why this run draws offscreen, or empty for a window; sets target.offscreen.
std::string choose_render_target(render_target_t& target);

// Opens the offscreen context at width x height pixels, printing the line
// that says it draws offscreen and why, or the one failure line that names
// both the missing display and what EGL lacks.
bool open_offscreen_target(render_target_t& target, int width, int height,
                           const std::string& reason);

// The loader of the target's GL entry points.
GLADloadfunc render_target_loader(const render_target_t& target);

// With GL loaded: the offscreen framebuffer, bound for drawing and reading,
// and the view's size published for the host; false when the framebuffer
// cannot be made.
bool prepare_render_target(render_target_t& target);

// Offscreen: gives the framebuffer width x height pixels (its picture is
// cleared by the next frame); false, with the size kept, when the driver
// refuses it.
bool resize_offscreen_target(render_target_t& target, int width, int height);

// The window's holds (see hold_window_system); offscreen nothing is held.
bool hold_render_target(const render_target_t& target);
void release_render_target(const render_target_t& target);
// The window asked to close; never offscreen.
bool render_target_closing(const render_target_t& target);
// Swaps the window's buffers, or paces offscreen frames to at most
// OFFSCREEN_FRAMES_PER_SECOND, as no swap waits there.
void present_render_target(render_target_t& target);
// Runs the window's input handlers; offscreen there is no input.
void poll_render_target(const render_target_t& target);
// Closes the offscreen context; true when there was one (the window's close
// is close_window's).
bool close_offscreen_target(render_target_t& target);
