// Finding the drawn point under a pixel: each record tested as the frame
// drew it.
#include "body/pick.h"

#include <cmath>
#include <limits>

namespace {

// How far along the ray it crosses a triangle (negative behind its origin),
// or +infinity; either side counts, as the mesh is drawn without culling.
float cross_triangle(glm::vec3 origin, glm::vec3 direction, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const float none = std::numeric_limits<float>::infinity();
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 p = glm::cross(direction, ac);
    const float det = glm::dot(ab, p);
    if (det == 0.0f)
        return none;
    const float inverse = 1.0f / det;
    const glm::vec3 to_origin = origin - a;
    const float u = glm::dot(to_origin, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return none;
    const glm::vec3 q = glm::cross(to_origin, ab);
    const float v = glm::dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return none;
    return glm::dot(ac, q) * inverse;
}

// How far along the eye ray the mesh of a point is first drawn: the
// triangles are crossed in the point's own frame, where the ray's parameter
// is the same, and a crossing before the near plane is clipped away.
float cross_mesh(const pick_scene_t& scene, glm::vec3 eye_to_world_origin,
                 const glm::mat3& eye_to_world, glm::vec3 ray, const point_instance_t& record) {
    const glm::vec3 origin = (eye_to_world_origin - record.position) / record.scale;
    const glm::vec3 direction = (eye_to_world * ray) / record.scale;
    const float nearest_depth = scene.paths.near_plane;
    const glm::vec3* vertices = reinterpret_cast<const glm::vec3*>(scene.mesh.vertices);
    float best = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i + 2 < scene.mesh.index_count; i += 3) {
        const float t = cross_triangle(origin, direction, vertices[scene.mesh.indices[i]],
                                       vertices[scene.mesh.indices[i + 1]],
                                       vertices[scene.mesh.indices[i + 2]]);
        if (t < best && t * -ray.z >= nearest_depth)
            best = t;
    }
    return best;
}

// A record the eye ray meets, and how far along the ray its surface is.
struct hit_t {
    int32_t record;
    int group; // the draw's group, which orders the draws
    float along;
};

// The value the depth buffer keeps for a surface at eye-space depth z: the
// projection's depth, as the shaders and the rasterizer form it, in the
// 24 bits of the window's depth buffer.
uint32_t window_depth(const glm::mat4& projection, float z) {
    const float ndc = (projection[2][2] * z + projection[3][2]) / -z;
    return depth_step(0.5f * ndc + 0.5f);
}

} // namespace

uint32_t depth_step(float depth) {
    const float clamped = glm::clamp(depth, 0.0f, 1.0f);
    return static_cast<uint32_t>(std::lround(clamped * static_cast<float>(DEPTH_STEPS)));
}

pick_scene_t drawn_scene(const frame_view_t& view, const point_view_t& placed_in,
                         const mesh_t& mesh) {
    return pick_scene_t{view.view, view.projection, view.window, placed_in, mesh};
}

glm::vec3 pixel_ray(const pick_scene_t& scene, glm::vec2 cursor) {
    // The centre of the pixel in GL's window coordinates, from the bottom.
    const glm::vec2 centre(std::floor(cursor.x) + 0.5f,
                           static_cast<float>(scene.window.y) - std::floor(cursor.y) - 0.5f);
    const glm::vec2 ndc = centre / glm::vec2(scene.window) * 2.0f - 1.0f;
    return glm::normalize(
        glm::vec3(ndc.x / scene.projection[0][0], ndc.y / scene.projection[1][1], -1.0f));
}

int32_t pick_record(const pick_scene_t& scene, const std::vector<point_instance_t>& records,
                    const std::vector<placed_point_t>& placed, glm::vec2 cursor, uint32_t covered) {
    if (placed.size() != records.size())
        return -1;
    if (!(cursor.x >= 0.0f && cursor.y >= 0.0f && cursor.x < scene.window.x &&
          cursor.y < scene.window.y))
        return -1;
    const glm::vec3 ray = pixel_ray(scene, cursor);
    const glm::mat4 eye_to_world = glm::inverse(scene.view);
    const glm::vec3 eye_in_world(eye_to_world[3]);
    const glm::mat3 turn_to_world(eye_to_world);
    // Every record the ray meets, as far along it as its drawn surface.
    static thread_local std::vector<hit_t> hits;
    hits.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        const point_instance_t& record = records[i];
        // The sphere as the sprite shader casts it; the mesh lies inside it,
        // so a ray that misses it misses the mesh too.
        const glm::vec3 centre(scene.view * glm::vec4(record.position, 1.0f));
        const float radius = scene.paths.sphere_radius * std::fabs(record.scale);
        const float along = glm::dot(ray, centre);
        const glm::vec3 off_ray = centre - along * ray;
        const float depth_squared = radius * radius - glm::dot(off_ray, off_ray);
        if (!(depth_squared > 0.0f))
            continue;
        const point_path_t path = placed[i].path;
        const int group = draw_group_of(placed[i]);
        switch (path) {
        case point_path_t::sprite:
        case point_path_t::quad:
            // Both cast the sphere in the same fragment shader.
            hits.push_back(hit_t{static_cast<int32_t>(i), group, along - std::sqrt(depth_squared)});
            break;
        case point_path_t::mesh: {
            const float t = cross_mesh(scene, eye_in_world, turn_to_world, ray, record);
            if (t < std::numeric_limits<float>::infinity())
                hits.push_back(hit_t{static_cast<int32_t>(i), group, t});
            break;
        }
        case point_path_t::hidden:
            break;
        }
    }
    // The draw again at this pixel: group after group, each in record order,
    // through the depth test against what was there before. A record of
    // alpha 0 takes the depth and leaves the colour of what was drawn before
    // it. The points the culling left out are hidden in `placed`: they lie
    // behind what hides them, where the depth test would leave them out too.
    uint32_t nearest = covered;
    int32_t shown = -1;
    for (int group = 0; group < DRAW_GROUPS; ++group)
        for (const hit_t& hit : hits) {
            if (hit.group != group)
                continue;
            const uint32_t depth = window_depth(scene.projection, hit.along * ray.z);
            if (depth >= nearest)
                continue;
            nearest = depth;
            if (records[static_cast<size_t>(hit.record)].color.a > 0.0f)
                shown = hit.record;
        }
    return shown;
}
