// What the view draws over the points, in window pixels: the outline of the
// point under the cursor with its readout, the info line (I key) and the
// list of controls (H key).
#pragma once

#include "overlay/text.h"

#include <cstdint>
#include <glad/gl.h>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// The GL objects of one context: a program and vertex array for triangles
// of flat colour, and one for the outline ring.
struct overlay_body_t {
    GLuint flat_program;
    GLuint flat_vao;
    GLuint flat_buffer;
    GLuint ring_program;
    GLuint ring_vao;
    std::vector<overlay_vertex_t> vertices; // kept from frame to frame
};

// Builds the programs and buffers; needs a current context. False, with a
// line printed, when a program does not build; nothing is overlaid then.
bool load_overlay(overlay_body_t& body);

// The point under the cursor, as the frame drew it.
struct overlay_hover_t {
    bool shown;
    uint64_t slot;
    glm::vec3 position; // world
    float radius;       // world units
};

// What one frame overlays.
struct overlay_frame_t {
    glm::mat4 view;
    glm::mat4 projection;
    glm::ivec2 window;
    float near_plane;
    overlay_hover_t hover;
    bool info_shown;
    bool help_shown;
    float frames_per_second;
    uint64_t live;
    uint64_t drawn;
    uint64_t capacity;
};

// The lines the overlay shows.
std::string info_line(const overlay_frame_t& frame);
std::string hover_readout(const overlay_hover_t& hover);

// The list of controls the H key shows: each control and what it does.
struct control_t {
    const char* control;
    const char* action;
};
extern const control_t CONTROLS[10];

// Draws over the frame's picture without depth: the ring around the hovered
// point's outline, then every box and text. The depth test is on again and
// the viewport is the window's afterwards.
void draw_overlay(overlay_body_t& body, const overlay_frame_t& frame);
