// The sprite half of a frame: every point whose sphere fits in a point
// sprite, drawn by one GL_POINTS draw of the frame's records.
#pragma once

#include "body/point_instance.h"

#include <glad/gl.h>
#include <glm/glm.hpp>
#include <vector>

// Pixels kept below GL's largest point size, for the float difference
// between the frame's choice of sprites and the shader's own size.
constexpr float SPRITE_SIZE_MARGIN = 2.0f;

// The vertex array that reads attributes 1 to 3 (position, scale, colour of
// a point_instance_t) once per vertex, with the limits of this GL.
struct sprite_body_t {
    GLuint vao;
    GLuint buffer;
    float largest;            // pixels across: GL's largest point size less the margin
    glm::ivec2 most_viewport; // GL_MAX_VIEWPORT_DIMS
};

// Makes the GL objects and reads the limits; needs a current context.
void load_sprites(sprite_body_t& body);

// How a window of this size takes sprites: the viewport reaches `margin`
// pixels past each edge, half the largest sprite, so any sprite with a
// visible part has its centre inside; a window too large for that viewport
// gets smaller sprites.
struct sprite_frame_t {
    glm::ivec2 window;
    int margin;
    float largest; // pixels across
};
sprite_frame_t sprite_frame(const sprite_body_t& body, glm::ivec2 window);

// Uploads the records and draws one sprite per record, in their order, with
// `program` (which must be current and have camera_t and projection_t set).
// The viewport is the window's again afterwards.
void draw_sprites(const sprite_body_t& body, GLuint program, const sprite_frame_t& frame,
                  float sphere_radius, const std::vector<point_instance_t>& points);
