#include "body/point_path.h"

#include <cmath>

namespace {

// Half the width, in units of x/-z, of the outline of a sphere of radius r
// along one axis, from the projection of its centre: c is the centre's
// coordinate on that axis and depth its distance in front of the eye. The
// two tangents from the eye fall at (c*depth -+ r*h) / (depth^2 - r^2) with
// h = sqrt(c^2 + depth^2 - r^2).
float half_extent(float c, float depth, float r) {
    const float tangent = std::sqrt(c * c + depth * depth - r * r);
    const float a = std::fabs(c);
    return (a * depth + r * tangent) / (depth * depth - r * r) - a / depth;
}

} // namespace

point_view_t make_point_view(const glm::mat4& view, const glm::mat4& projection,
                             float window_height, float sphere_radius, float largest_sprite) {
    point_view_t result{};
    result.view = view;
    // A point is inside where |x| <= -z / projection[0][0], and likewise y.
    const float px = projection[0][0];
    const float py = projection[1][1];
    result.side_normals[0] = glm::normalize(glm::vec3(px, 0.0f, 1.0f));
    result.side_normals[1] = glm::normalize(glm::vec3(-px, 0.0f, 1.0f));
    result.side_normals[2] = glm::normalize(glm::vec3(0.0f, py, 1.0f));
    result.side_normals[3] = glm::normalize(glm::vec3(0.0f, -py, 1.0f));
    // A perspective's depth row maps the near plane to -1: z' = (a*z + b) / -z
    // with a = projection[2][2] and b = projection[3][2], so near = b / (a - 1).
    result.near_plane = projection[3][2] / (projection[2][2] - 1.0f);
    result.pixels_per_unit = py * window_height / 2.0f;
    result.sphere_radius = sphere_radius;
    result.largest_sprite = largest_sprite;
    return result;
}

float sprite_pixels(glm::vec3 eye, float radius, float pixels_per_unit) {
    const float depth = -eye.z;
    const float half =
        std::fmax(half_extent(eye.x, depth, radius), half_extent(eye.y, depth, radius));
    return 2.0f * half * pixels_per_unit + 1.0f;
}

point_path_t choose_point_path(const point_view_t& view, glm::vec3 position, float scale) {
    const float radius = view.sphere_radius * std::fabs(scale);
    const glm::vec3 eye = glm::vec3(view.view * glm::vec4(position, 1.0f));
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(eye.x) ||
        !std::isfinite(eye.y) || !std::isfinite(eye.z))
        return point_path_t::hidden;
    if (eye.z - radius > -view.near_plane)
        return point_path_t::hidden;
    for (const glm::vec3& normal : view.side_normals)
        if (glm::dot(normal, eye) > radius)
            return point_path_t::hidden;
    if (-eye.z - radius <= view.near_plane ||
        sprite_pixels(eye, radius, view.pixels_per_unit) > view.largest_sprite)
        return point_path_t::mesh;
    return point_path_t::sprite;
}

void sort_points(const point_view_t& view, const std::vector<point_instance_t>& points,
                 sorted_points_t& sorted) {
    sorted.sprites.clear();
    sorted.meshes.clear();
    for (const point_instance_t& point : points) {
        switch (choose_point_path(view, point.position, point.scale)) {
        case point_path_t::sprite:
            sorted.sprites.push_back(point);
            break;
        case point_path_t::mesh:
            sorted.meshes.push_back(point);
            break;
        case point_path_t::hidden:
            break;
        }
    }
}
