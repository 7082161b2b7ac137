// The sprite and quad half of a frame: every point whose sphere fits in a
// point sprite, drawn by one GL_POINTS draw, and every larger one as a quad
// over the part of the window where it may show, by one instanced draw;
// both read the frame's one buffer of drawn records and cast the eye's rays
// onto the sphere in the same fragment shader.
#pragma once

#include "cull/point_path.h"

#include <glad/gl.h>
#include <glm/glm.hpp>
#include <vector>

// Pixels kept below GL's largest point size, for the float difference
// between the frame's choice of sprites and the rasteriser's.
constexpr float SPRITE_SIZE_MARGIN = 2.0f;

// Two vertex arrays over one buffer of draw_record_t: the sprites' reads a
// record per vertex, the quads' a record per instance of four corners.
// Attributes 1 to 3 are the position, scale and colour, 4 the extent.
struct sprite_body_t {
    GLuint vao;
    GLuint quad_vao;
    GLuint buffer;
    float largest;            // pixels across: GL's largest point size less the margin
    glm::ivec2 most_viewport; // GL_MAX_VIEWPORT_DIMS
};

// Makes the GL objects and reads the limits; needs a current context.
void load_sprites(sprite_body_t& body);

// How a window of this size takes sprites: the viewport reaches `margin`
// pixels past each edge, half the largest sprite, so any sprite with a
// visible part has its centre inside; a window too large for that viewport
// gets smaller sprites (and more quads).
struct sprite_frame_t {
    glm::ivec2 window;
    int margin;
    float largest; // pixels across
};
sprite_frame_t sprite_frame(const sprite_body_t& body, glm::ivec2 window);

// Uploads the records, all in one buffer store.
void upload_records(const sprite_body_t& body, const std::vector<draw_record_t>& records);

// Draws `count` uploaded records from `first` as sprites, with `program`
// (which must be current and have camera_t and projection_t set). The
// viewport is the window's again afterwards.
void draw_sprites(const sprite_body_t& body, GLuint program, const sprite_frame_t& frame,
                  float sphere_radius, size_t first, size_t count);

// Draws `count` uploaded records from `first` as quads, likewise.
void draw_quads(const sprite_body_t& body, GLuint program, glm::ivec2 window, float sphere_radius,
                size_t first, size_t count);
