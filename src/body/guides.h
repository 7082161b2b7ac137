// The guides: axes from the origin and a grid on the plane y = 0 around the
// view's centre, drawn as lines after the points and depth-tested with them.
#pragma once

#include "camera/camera.h"

#include <cstdint>
#include <glad/gl.h>
#include <glm/glm.hpp>
#include <vector>

struct guide_vertex_t {
    glm::vec3 position;
    glm::vec4 color;
};

// Pairs of vertices, one line each: the grid's first, then the axes.
void guide_lines(uint32_t flags, const orbit_camera_t& camera, std::vector<guide_vertex_t>& lines);

// The grid's spacing: the power of ten that puts some tens of lines across
// the view from this distance.
float grid_spacing(float camera_distance);

// Lines of the grid on each side of its middle line.
constexpr int GRID_LINES_EACH_SIDE = 20;

struct guide_body_t {
    GLuint program;
    GLuint vao;
    GLuint buffer;
    std::vector<guide_vertex_t> lines; // the last frame's, kept to reuse the store
};

// Builds the program and the vertex array; needs a current context.
bool load_guides(guide_body_t& body);

// Draws the flags' guides with the view's matrices; nothing for no flags.
void draw_guides(guide_body_t& body, uint32_t flags, const orbit_camera_t& camera,
                 const glm::mat4& view, const glm::mat4& projection);
