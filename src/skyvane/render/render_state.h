// What only the render thread touches: its window, GL objects, view and
// input. No lock: no other thread reads or writes any of it, and every
// render thread resets what it uses before its first frame.
#pragma once

#include "body/body.h"
#include "body/draw_points.h"
#include "body/draw_sprites.h"
#include "body/guides.h"
#include "camera/camera.h"

#include <glad/gl.h>
#include <string>

struct GLFWwindow;

// The one window and its three programs: shader_program, from vertex.glsl
// and fragment.glsl, draws the points as sphere sprites, quad_program those
// too large on screen for a sprite, and mesh_program those that reach the
// eye's near plane.
extern GLFWwindow* window;
extern GLuint shader_program;
extern GLuint quad_program;
extern GLuint mesh_program;

// The frame's load of the mesh in this run. After a failed load the mesh is
// not tried again before next_attempt (clock time), so a missing file costs
// one attempt per retry period, not one per frame.
struct mesh_load_t {
    double next_attempt;
    bool missing_reported;
    std::string path; // the mesh file found; empty until an attempt finds it
    bool unusable;    // no later load in this run can succeed
};
extern mesh_load_t mesh_load;

// The draw's storage kept from frame to frame; the render thread stops its
// pool at its end.
extern draw_scratch_t draw_scratch;

// The bodies of the current context; all zero until loaded.
extern body_t point_body;
extern sprite_body_t sprite_body;
extern guide_body_t guide_body;

extern orbit_camera_t camera;
extern projection_params_t projection_params;
// Puts camera and projection_params into their start-of-thread state.
void reset_view(float width, float height);

// The cursor position is kept from one window to the next; every new window
// starts with no button held.
extern bool rotating; // right button held
extern bool panning;  // middle button held
extern double last_cursor_x;
extern double last_cursor_y;
// Set by the F key: the next frame that walks the points frames them all.
extern bool frame_all_requested;
