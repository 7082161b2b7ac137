// The GL half of a frame: every point in view that may show, as a sphere
// sprite, as a ray-cast quad when too large on screen for a sprite, or from
// the mesh when its sphere reaches the eye's near plane.
#pragma once

#include "body/body.h"
#include "body/draw_sprites.h"
#include "body/point_instance.h"
#include "body/work_pool.h"
#include "cull/occlusion.h"
#include "cull/point_path.h"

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

// The draw's storage kept from frame to frame: the last draw's points by
// the way they were drawn, the view it placed them in and where each record
// fell there (its path as the culling left it, which the picking reads), the
// culling's tiles, the meshes' records, and the threads that share the work.
// Its owner stops the pool while the bodies' context is still current.
struct draw_scratch_t {
    sorted_points_t sorted;
    point_view_t view;
    std::vector<placed_point_t> placed; // one per record drawn; empty when none was placed
    occlusion_t occlusion;
    std::vector<point_instance_t> mesh_records;
    work_pool_t pool;
};

// What a draw draws with besides the view: the loaded bodies (all zero until
// loaded) and the storage it works in.
struct point_draw_t {
    const body_t& body;
    const sprite_body_t& sprites;
    draw_scratch_t& scratch;
};

// What the choice of paths needs of the frame's view, with the sprites'
// limit of the loaded sprite body.
point_view_t point_view_of(const frame_view_t& frame, const point_draw_t& draw);

// Places the records in the view, leaves out those it cannot see and those
// hidden behind nearer opaque points, groups the rest into the scratch's
// sorted points and draws them; nothing without both bodies loaded.
void draw_point_instances(const std::vector<point_instance_t>& points, const frame_view_t& frame,
                          const point_draw_t& draw);

// Draws grouped points: one upload of the sprites' and quads' records, then
// the opaque sprites, quads and meshes, then the translucent ones, each
// group in record order, with the view's camera_t and projection_t. Groups
// that cover many pixels are drawn in parts, each finished before the next
// is begun, so that an abandoned frame ends within one part.
void draw_sorted_points(const sorted_points_t& sorted, const frame_view_t& frame,
                        const point_draw_t& draw);

// Uploads the records and draws the body's mesh once per record, in their
// order, with the current program.
void draw_mesh_instances(const body_t& body, const std::vector<point_instance_t>& points);
