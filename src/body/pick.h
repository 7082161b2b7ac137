// Which drawn point lies under a pixel of the window: a frame's records
// tested by the path its draw chose for each, a sprite's sphere ray-cast as
// its shader does and a point drawn from the mesh by the mesh's triangles.
#pragma once

#include "body/draw_points.h"
#include "body/mesh.h"
#include "body/point_instance.h"
#include "cull/point_path.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// What the draw of one frame showed its records with.
struct pick_scene_t {
    glm::mat4 view;
    glm::mat4 projection;
    glm::ivec2 window;  // pixels
    point_view_t paths; // what the draw placed the records in
    mesh_t mesh;        // the triangles a mesh-drawn point shows
};

// The scene a draw with this view showed, its records placed in `placed_in`
// (the draw's draw_scratch_t::view), with the triangles of `mesh`.
pick_scene_t drawn_scene(const frame_view_t& view, const point_view_t& placed_in,
                         const mesh_t& mesh);

// The steps of the window's 24-bit depth buffer.
constexpr uint32_t DEPTH_STEPS = (1u << 24) - 1;

// The step of the depth buffer that keeps a window depth in [0, 1].
uint32_t depth_step(float depth);

// The index of the record whose pixel the frame shows under `cursor`
// (window pixels from the top left, as the cursor is reported), or -1: the
// nearest to the eye, as the draw's depth test keeps it, of those drawn
// there, each by the path `placed` (the draw's, one per record) gives it. A
// record of alpha 0 or less, or one its path hides, is never found; one of
// alpha 0 still hides what its draw's depth test hides. The records are drawn
// over a pixel whose depth buffer holds `covered`: -1 also where none of them
// shows in front of it, and for records the draw did not place.
int32_t pick_record(const pick_scene_t& scene, const std::vector<point_instance_t>& records,
                    const std::vector<placed_point_t>& placed, glm::vec2 cursor,
                    uint32_t covered = DEPTH_STEPS);

// The eye-space ray through the centre of the window pixel under `cursor`,
// as the sprite shader forms it; unit length.
glm::vec3 pixel_ray(const pick_scene_t& scene, glm::vec2 cursor);
