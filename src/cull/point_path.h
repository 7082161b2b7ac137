// src/cull/ holds the culling: which records a frame draws, by which path, and which it
// leaves out as hidden behind others.
// Which way a point is drawn in a frame: as a sphere sprite, as a ray-cast
// quad when its sphere is too large on screen for a sprite, from the mesh
// when the sphere reaches the eye's near plane, or not at all when it lies
// outside the view; and the frame's records grouped by that choice.
#pragma once

#include "body/point_instance.h"
#include "body/work_pool.h"

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

enum class point_path_t : uint8_t { hidden, sprite, quad, mesh };

// What the choice needs of a frame, worked out once per frame.
struct point_view_t {
    glm::mat4 view;
    // The outward normals of the four side planes of the view, in eye space.
    glm::vec3 side_normals[4];
    float near_plane;       // distance of the near plane from the eye
    float pixels_per_unit;  // window pixels per unit of y/-z
    glm::vec2 plane_pixels; // window pixels per unit of x/-z and of y/-z
    glm::vec2 window;       // pixels
    float sphere_radius;    // of the mesh at scale 1
    float largest_sprite;   // pixels across
};

// `projection` is a symmetric perspective; `window` in pixels.
point_view_t make_point_view(const glm::mat4& view, const glm::mat4& projection, glm::vec2 window,
                             float sphere_radius, float largest_sprite);

// A position in eye space: the view matrix times (position, 1), summed in
// the order glm's product sums it, so every caller gets the same bits. It
// is inline, and leaves out the w row, because the per-point passes run it
// for every record.
inline glm::vec3 eye_position(const glm::mat4& view, glm::vec3 position) {
    return (glm::vec3(view[0]) * position.x + glm::vec3(view[1]) * position.y) +
           (glm::vec3(view[2]) * position.z + glm::vec3(view[3]));
}

// Half the width, in units of x/-z, of the outline of a sphere of radius r
// along one axis, from the projection of its centre: c is the centre's
// coordinate on that axis and depth its distance in front of the eye. The
// two tangents from the eye fall at (c*depth -+ r*h) / (depth^2 - r^2) with
// h = sqrt(c^2 + depth^2 - r^2).
inline float half_extent(float c, float depth, float r) {
    const float tangent = std::sqrt(c * c + depth * depth - r * r);
    const float a = std::fabs(c);
    return (a * depth + r * tangent) / (depth * depth - r * r) - a / depth;
}

// Pixels across the square sprite that covers the outline of a sphere of
// `radius` centred at `eye` (eye space), wholly in front of the near plane.
// The sprite sits on the projection of the centre, and the outline of an
// off-centre sphere reaches further from it on the side away from the view
// axis, so the size is twice the larger half-extent, plus a pixel of slack.
// Inline for the per-point passes.
inline float sprite_pixels(glm::vec3 eye, float radius, float pixels_per_unit) {
    const float depth = -eye.z;
    const float half =
        std::fmax(half_extent(eye.x, depth, radius), half_extent(eye.y, depth, radius));
    return 2.0f * half * pixels_per_unit + 1.0f;
}

// Where a point falls in the window, as the culling and the grouping need it.
struct placed_point_t {
    glm::vec2 plane; // the centre's x/-z and y/-z
    float distance;  // from the eye to the centre
    float radius;    // of its sphere
    float pixels;    // across its sprite, or the square its quad is cut from
    point_path_t path;
    bool opaque;      // alpha exactly 1: it hides what lies behind it
    glm::vec4 extent; // a quad's window rectangle in pixels: left, bottom, right, top
};

// The sphere is the mesh's radius times |scale| at the point's position; a
// point of scale 0, or one whose position or scale is not finite, is hidden.
placed_point_t place_point(const point_view_t& view, const point_instance_t& point);
point_path_t choose_point_path(const point_view_t& view, glm::vec3 position, float scale);

// Refills `placed` with one entry per record, in their order.
void place_points(const point_view_t& view, const std::vector<point_instance_t>& points,
                  std::vector<placed_point_t>& placed, work_pool_t& pool);

// One record the draw uploads: the point, and how it covers the window.
struct draw_record_t {
    point_instance_t point;
    // A sprite's pixels across in x; a quad's window rectangle in pixels.
    glm::vec4 extent;
};
static_assert(sizeof(draw_record_t) == 48, "one drawn record is 48 bytes");

// The groups in the order they are drawn: every opaque point before any
// translucent one, so a translucent point blends over every opaque point
// behind it whatever their order in the table, and leaving out a point
// hidden behind opaque ones changes no pixel.
enum draw_group_t : int {
    OPAQUE_SPRITES,
    OPAQUE_QUADS,
    OPAQUE_MESHES,
    CLEAR_SPRITES,
    CLEAR_QUADS,
    CLEAR_MESHES,
    DRAW_GROUPS
};

// The group a record of this placement is drawn in, or -1 when hidden.
int draw_group_of(const placed_point_t& placed);

// A frame's drawn points, each group in record order. Sprites and quads
// are uploaded together as `records`; the meshes have their own records.
struct sorted_points_t {
    std::vector<draw_record_t> records; // opaque sprites, opaque quads, clear sprites, clear quads
    std::vector<point_instance_t> meshes; // opaque meshes, then clear ones
    size_t count[DRAW_GROUPS];
    std::vector<size_t> chunk_counts; // per chunk of records and group, for the parallel fill

    size_t sprites() const { return count[OPAQUE_SPRITES] + count[CLEAR_SPRITES]; }
    size_t quads() const { return count[OPAQUE_QUADS] + count[CLEAR_QUADS]; }
    size_t mesh_count() const { return count[OPAQUE_MESHES] + count[CLEAR_MESHES]; }
    size_t drawn() const { return sprites() + quads() + mesh_count(); }
};

// Where group g starts: in `records` for sprites and quads, in `meshes` for
// meshes.
size_t group_start(const sorted_points_t& sorted, draw_group_t group);

// Refills `sorted` with every record whose path is not hidden; the storage
// is kept from call to call.
void group_points(const std::vector<point_instance_t>& points,
                  const std::vector<placed_point_t>& placed, sorted_points_t& sorted,
                  work_pool_t& pool);
