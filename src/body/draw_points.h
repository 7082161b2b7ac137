// The GL half of a frame: every point in view, as a sphere sprite, or from
// the mesh when it is too large on screen for a sprite.
#pragma once

#include "body/point_instance.h"
#include "body/point_path.h"

#include <glad/gl.h>
#include <glm/glm.hpp>
#include <vector>

// The view a frame draws and the two programs it draws with.
struct frame_view_t {
    glm::mat4 view;
    glm::mat4 projection;
    glm::ivec2 window; // pixels
    GLuint sprite_program;
    GLuint mesh_program;
};

// Sorts the records by the view, leaving out those it cannot see, then
// draws the sprites with one GL_POINTS draw and the meshes with one
// instanced draw, each in record order, with the view's camera_t and
// projection_t; nothing without a loaded point_body and sprite_body.
void draw_point_instances(const std::vector<point_instance_t>& points, const frame_view_t& frame);

// Uploads the records and draws the mesh of point_body once per record, in
// their order, with the current program.
void draw_mesh_instances(const std::vector<point_instance_t>& points);
