// What only the render thread touches: where it draws, its GL objects, view,
// input and picking, as one value that every run starts afresh. No lock: no
// other thread reads or writes any of it while a render thread runs.
#pragma once

#include "body/body.h"
#include "body/draw_points.h"
#include "body/draw_sprites.h"
#include "body/guides.h"
#include "camera/camera.h"
#include "skyvane/render/pick_frame.h"
#include "skyvane/render/render_target.h"
#include "skyvane/render/walk.h"

#include <atomic>
#include <glad/gl.h>
#include <glm/glm.hpp>
#include <string>

// The frame's load of the mesh in this run. After a failed load the mesh is
// not tried again before next_attempt (clock time), so a missing file costs
// one attempt per retry period, not one per frame.
struct mesh_load_t {
    double next_attempt;
    bool missing_reported;
    std::string path; // the mesh file found; empty until an attempt finds it
    bool unusable;    // no later load in this run can succeed
};

struct render_state_t {
    // The window, or the offscreen framebuffer.
    render_target_t target{};
    // The three programs: shader_program, from vertex.glsl and
    // fragment.glsl, draws the points as sphere sprites, quad_program those
    // too large on screen for a sprite, and mesh_program those that reach the
    // eye's near plane.
    GLuint shader_program = 0;
    GLuint quad_program = 0;
    GLuint mesh_program = 0;

    mesh_load_t mesh_load{};
    // The bodies of the run's context; all zero until loaded.
    body_t point_body{};
    sprite_body_t sprite_body{};
    guide_body_t guide_body{};

    orbit_camera_t camera = initial_camera();
    // Pixels: the size the host asked for until the window or framebuffer
    // has its own.
    glm::vec2 window_size{0.0f};

    // The window's input: no button is held in a new window.
    bool rotating = false; // right button held
    bool panning = false;  // middle button held
    double last_cursor_x = 0.0;
    double last_cursor_y = 0.0;
    // Set by the F key: the next frame that walks the points frames them all.
    bool frame_all_requested = false;
    // Set by the P key: the next frame is written as a picture.
    bool key_screenshot_requested = false;
    // The next frame is due though no other thread asked for it: the
    // window's input, size or exposure changed, or a frame moved the camera.
    // A new view draws its first frame at once.
    bool redraw = true;
    // The point under the cursor, the clicks and the overlay.
    pick_view_t picking{};
    // What the frame records show of the table: a frame that finds it as
    // they do walks it no more.
    walked_records_t walked{};
};

// The state of the render thread that runs, or of the last one.
extern render_state_t render_state;

// Gives render_state its start-of-run value, for a window of width x height.
void reset_render_state(float width, float height);

// The projection the view draws with in a window of this size.
projection_params_t window_projection(glm::vec2 window_size);

// What a frame draws with under `state`'s camera, window and programs; it
// stops early once `abandon` (when given) is set.
frame_view_t frame_view_of(const render_state_t& state, const std::atomic<bool>* abandon);

// Kept from run to run rather than started afresh, as they keep the room they
// grew: the frame record of frame_record.h (the render thread stops its pool
// at its end; reset_render_state forgets the CPU way's GL objects). The GL
// driver, kept loaded for the whole process, is render_thread.cpp's; the
// thread that writes the P key's picture, which outlives the frame that took
// it, is capture.cpp's.
