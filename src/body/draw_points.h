// The GL half of a frame: every point in view that may show, as a sphere
// sprite, as a ray-cast quad when too large on screen for a sprite, or from
// the mesh when its sphere reaches the eye's near plane.
#pragma once

#include "body/point_instance.h"
#include "body/point_path.h"

#include <atomic>
#include <glad/gl.h>
#include <glm/glm.hpp>
#include <vector>

// The view a frame draws and the three programs it draws with. Once
// `abandon` (when given) is set, the frame draws no more than the part under
// way: the view is about to close, and a frame of many large translucent
// points can take seconds.
struct frame_view_t {
    glm::mat4 view;
    glm::mat4 projection;
    glm::ivec2 window; // pixels
    GLuint sprite_program;
    GLuint quad_program;
    GLuint mesh_program;
    const std::atomic<bool>* abandon;
};

// What the choice of paths needs of the frame's view, with the sprites'
// limit of the loaded sprite_body.
point_view_t point_view_of(const frame_view_t& frame);

// Places the records in the view, leaves out those it cannot see and those
// hidden behind nearer opaque points, groups the rest into sorted_points
// and draws them; nothing without a loaded point_body and sprite_body.
void draw_point_instances(const std::vector<point_instance_t>& points, const frame_view_t& frame);

// Draws grouped points: one upload of the sprites' and quads' records, then
// the opaque sprites, quads and meshes, then the translucent ones, each
// group in record order, with the view's camera_t and projection_t. Groups
// that cover many pixels are drawn in parts, each finished before the next
// is begun, so that an abandoned frame ends within one part.
void draw_sorted_points(const sorted_points_t& sorted, const frame_view_t& frame);

// Uploads the records and draws the mesh of point_body once per record, in
// their order, with the current program.
void draw_mesh_instances(const std::vector<point_instance_t>& points);
