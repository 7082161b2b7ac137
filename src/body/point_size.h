// The size a frame draws its points at: the host's size and unit turned,
// record by record, into the scale the mesh is drawn at, so that the
// culling, the draw, the picking and the framing all meet the sphere drawn.
#pragma once

#include "body/point_instance.h"
#include "body/work_pool.h"
#include "skyvane.h"

#include <atomic>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// A size in one of the SKYVANE_SIZE_ units. Aligned as one 8-byte word, so
// that the host's setting is a lock-free atomic on every compiler.
struct alignas(8) point_size_t {
    float size;
    int32_t unit;
};
static_assert(std::atomic<point_size_t>::is_always_lock_free, "a point size is one word");

// The radius every point has at scale 1 until the host sets another size.
constexpr point_size_t DEFAULT_POINT_SIZE{20.0f, SKYVANE_SIZE_WORLD};

// How one frame turns a record's own scale into the scale its mesh is drawn
// at: factor * scale, times the depth in front of the eye for a size in
// pixels (dot(depth_row, (position, 1))), so that a sphere's outline keeps
// its size on screen however far it is.
struct size_rule_t {
    float factor;
    bool by_depth;
    glm::vec4 depth_row;
};

// The frame's rule for a mesh of `mesh_radius` at scale 1, seen with `view`
// and `projection` (a symmetric perspective) in a window of `window` pixels;
// `diagonal` is the live points' (scene_diagonal), which a size in scene
// units is a share of.
size_rule_t size_rule(point_size_t size, float mesh_radius, const glm::mat4& view,
                      const glm::mat4& projection, glm::vec2 window, double diagonal);

float drawn_scale(const size_rule_t& rule, const point_instance_t& point);

// The diagonal of the bounding box of the records' finite positions, in
// double, as coordinates near the float range's end have a diagonal beyond
// it. A box of no extent (no point, one, or all in one place) counts as a
// diagonal of 1, so that a lone point is still drawn at the size's share of
// one unit.
double scene_diagonal(const std::vector<point_instance_t>& points, work_pool_t& pool);

// Gives every record the scale drawn_scale finds for it.
void size_points(const size_rule_t& rule, std::vector<point_instance_t>& points, work_pool_t& pool);
