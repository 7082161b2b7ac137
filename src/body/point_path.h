// Which way a point is drawn in a frame: as a sphere sprite, from the mesh
// when its sphere is too large on screen for a sprite (or reaches the eye's
// near plane), or not at all when the sphere lies outside the view.
#pragma once

#include "body/point_instance.h"

#include <glm/glm.hpp>
#include <vector>

enum class point_path_t { hidden, sprite, mesh };

// What the choice needs of a frame, worked out once per frame.
struct point_view_t {
    glm::mat4 view;
    // The outward normals of the four side planes of the view, in eye space.
    glm::vec3 side_normals[4];
    float near_plane;      // distance of the near plane from the eye
    float pixels_per_unit; // window pixels per unit of x/-z (and y/-z)
    float sphere_radius;   // of the mesh at scale 1
    float largest_sprite;  // pixels across
};

// `projection` is a symmetric perspective; `window_height` in pixels.
point_view_t make_point_view(const glm::mat4& view, const glm::mat4& projection,
                             float window_height, float sphere_radius, float largest_sprite);

// Pixels across the square sprite that covers the outline of a sphere of
// `radius` centred at `eye` (eye space), wholly in front of the near plane.
// The sprite sits on the projection of the centre, and the outline of an
// off-centre sphere reaches further from it on the side away from the view
// axis, so the size is twice the larger half-extent, plus a pixel of slack.
float sprite_pixels(glm::vec3 eye, float radius, float pixels_per_unit);

// The sphere is the mesh's radius times |scale| at `position`; a point of
// scale 0, or one whose position or scale is not finite, is hidden.
point_path_t choose_point_path(const point_view_t& view, glm::vec3 position, float scale);

// A frame's points by the way they are drawn, each in the order given.
struct sorted_points_t {
    std::vector<point_instance_t> sprites;
    std::vector<point_instance_t> meshes;
};

// Refills `sorted` from the records; their storage is kept from call to call.
void sort_points(const point_view_t& view, const std::vector<point_instance_t>& points,
                 sorted_points_t& sorted);
