// The view's picking on the render thread: the cursor and the left button
// as the input handlers report them, the point under the cursor found after
// every draw and handed to the host's calls, clicks queued for the host,
// and the overlay that marks and describes what the user points at.
#pragma once

#include "body/draw_points.h"
#include "body/mesh.h"
#include "body/pick.h"
#include "overlay/overlay.h"
#include "skyvane.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/shared/pick_state.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// A left press and release is a click while the cursor stays closer than
// this to where the button went down, in window pixels.
constexpr float CLICK_SLOP_PIXELS = 4.0f;

// The cursor as the handlers last reported it, in window pixels from the
// top left, and the left button.
struct pointer_t {
    bool inside = false;
    glm::vec2 at{0.0f};
    bool pressed = false;
    glm::vec2 pressed_at{0.0f};
    bool moved_away = false; // since the press, by CLICK_SLOP_PIXELS or more
};

// The picking's part of the render thread's state; a fresh value is a new
// window's: no cursor seen, nothing picked, the overlay's texts hidden.
struct pick_view_t {
    pointer_t pointer{};
    overlay_body_t overlay_body{}; // built by load_overlay
    bool info_shown = false;       // the I key
    bool help_shown = false;       // the H key
    // The last drawn frame, which is on screen while events are handled; a
    // frame that drew no point leaves scene_drawn false.
    pick_scene_t scene{};
    bool scene_drawn = false;
    mesh_t mesh{}; // the body's, from the mesh cache
    picked_t published{SKYVANE_NO_SLOT, glm::vec3(0.0f)};
};

// What the draw of the frame showed, as the picking needs it.
struct pick_frame_t {
    const frame_view_t& view;
    const frame_record_t& record; // the records drawn and what the draw decided
    const body_t& body;
    const sprite_body_t& sprites;
    const std::string& mesh_path; // the body's mesh file
};

// The input handlers' part.
void pointer_moved(pointer_t& pointer, double x, double y);
// On a click's release the point under the cursor in the frame on screen,
// the last one drawn from `record`, is queued for the host.
void left_button(pick_view_t& picking, const frame_record_t& record, int action);

// After the frame's draw: finds the point under the cursor in what was just
// drawn, hands it to the host's calls and draws the overlay, whose info line
// counts `drawn` records drawn.
void pick_and_overlay(pick_view_t& picking, const pick_frame_t& frame, size_t drawn);
