// src/cull/ holds the culling: which records a frame draws, by which path, and which it
// leaves out as hidden behind others.
// The choice of path for each point of a frame, and the grouping of the
// records by it.
#include "cull/point_path.h"

#include "camera/finite.h"

#include <algorithm>
#include <cmath>

namespace {

// Records per task of the passes over every record.
constexpr size_t CHUNK = 16384;

// Rounds up, so a last part-filled chunk gets its own task: 16384 points make 1 chunk, 16385 make
// 2, and 0 make none.
size_t chunks_of(size_t count) {
    return (count + CHUNK - 1) / CHUNK;
}

} // namespace

point_view_t make_point_view(const glm::mat4& view, const glm::mat4& projection, glm::vec2 window,
                             float sphere_radius, float largest_sprite) {
    point_view_t result{};
    result.view = view;
    // A point is inside where |x| <= -z / projection[0][0], and likewise y.
    const float px = projection[0][0];
    const float py = projection[1][1];
    // Inside means px * x + z <= 0 on the right side, so (px, 0, 1) points outward when px is
    // positive. Unit length makes a dot product with a normal a distance, which place_point
    // compares with the radius.
    result.side_normals[0] = glm::normalize(glm::vec3(px, 0.0f, 1.0f));
    result.side_normals[1] = glm::normalize(glm::vec3(-px, 0.0f, 1.0f));
    result.side_normals[2] = glm::normalize(glm::vec3(0.0f, py, 1.0f));
    result.side_normals[3] = glm::normalize(glm::vec3(0.0f, -py, 1.0f));
    // A perspective's depth row maps the near plane to -1: z' = (a*z + b) / -z
    // with a = projection[2][2] and b = projection[3][2], so near = b / (a - 1).
    result.near_plane = projection[3][2] / (projection[2][2] - 1.0f);
    // Clip y runs from -1 to 1 over the window's height, hence the half: with py = 1 and a window
    // 600 pixels high, one unit of y/-z is 300 pixels.
    result.pixels_per_unit = py * window.y / 2.0f;
    result.plane_pixels = glm::vec2(px, py) * window / 2.0f;
    result.window = window;
    result.sphere_radius = sphere_radius;
    result.largest_sprite = largest_sprite;
    return result;
}

// The order of the tests matters: the near-plane cases return before sprite_pixels, which divides
// by depth^2 - radius^2 and needs the eye outside the sphere.
placed_point_t place_point(const point_view_t& view, const point_instance_t& point) {
    placed_point_t placed{};
    placed.path = point_path_t::hidden;
    const float radius = view.sphere_radius * std::fabs(point.scale);
    const glm::vec3 eye = eye_position(view.view, point.position);
    // Written as a negated comparison so that a NaN radius is caught along with 0; an infinite one
    // passes it and needs the second test.
    if (!(radius > 0.0f) || !std::isfinite(radius) || !all_finite(eye))
        return placed;
    // The eye looks down -z, so eye.z - radius is the sphere's far end. With the near plane at 0.1
    // and radius 1, a centre at z = 0.95 ends at -0.05 and is hidden; at z = 0.8 it ends at -0.2
    // and goes on.
    if (eye.z - radius > -view.near_plane)
        return placed;
    // One plane with the whole sphere beyond it is enough to hide the point. A sphere just off a
    // corner of the view can pass all four and still be drawn.
    for (const glm::vec3& normal : view.side_normals)
        if (glm::dot(normal, eye) > radius)
            return placed;
    placed.radius = radius;
    placed.opaque = point.color.a == 1.0f;
    // A mesh leaves here with plane, distance, pixels and extent still zero; only its radius and
    // opacity are filled in.
    if (-eye.z - radius <= view.near_plane) {
        placed.path = point_path_t::mesh;
        return placed;
    }
    placed.plane = glm::vec2(eye) / -eye.z;
    placed.distance = glm::length(eye);
    placed.pixels = sprite_pixels(eye, radius, view.pixels_per_unit);
    if (placed.pixels <= view.largest_sprite) {
        placed.path = point_path_t::sprite;
        return placed;
    }
    placed.path = point_path_t::quad;
    // A plane position of 0 is the window's middle. In a window 800 wide with 400 pixels per unit,
    // x/-z = 0.5 gives 600; a square 500 across then runs from 350 to 850 and is cut at 800.
    const glm::vec2 centre = view.window / 2.0f + placed.plane * view.plane_pixels;
    const glm::vec2 low = glm::clamp(centre - placed.pixels / 2.0f, glm::vec2(0.0f), view.window);
    const glm::vec2 high = glm::clamp(centre + placed.pixels / 2.0f, glm::vec2(0.0f), view.window);
    placed.extent = glm::vec4(low, high);
    return placed;
}

point_path_t choose_point_path(const point_view_t& view, glm::vec3 position, float scale) {
    // The colour only decides opacity, which has no part in the path, so any alpha would do here.
    return place_point(view, point_instance_t{position, scale, glm::vec4(1.0f)}).path;
}

void place_points(const point_view_t& view, const std::vector<point_instance_t>& points,
                  std::vector<placed_point_t>& placed, work_pool_t& pool) {
    // Sized before the tasks start, since they write their entries in place; each task keeps to
    // its own index range, so they need no lock.
    placed.resize(points.size());
    run_tasks(pool, chunks_of(points.size()), [&](size_t chunk) {
        const size_t end = std::min(points.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i)
            placed[i] = place_point(view, points[i]);
    });
}

int draw_group_of(const placed_point_t& p) {
    // Adding CLEAR_SPRITES works because the clear groups repeat the order of the opaque ones: a
    // translucent quad is 3 + 1 = CLEAR_QUADS. Reordering draw_group_t must keep that.
    const int clear = p.opaque ? 0 : CLEAR_SPRITES;
    switch (p.path) {
    case point_path_t::sprite:
        return clear + OPAQUE_SPRITES;
    case point_path_t::quad:
        return clear + OPAQUE_QUADS;
    case point_path_t::mesh:
        return clear + OPAQUE_MESHES;
    case point_path_t::hidden:
        break;
    }
    return -1;
}

// Adds up the counts of the groups stored ahead, so sorted.count must be final. With 5 opaque
// sprites, 2 opaque quads and 4 opaque meshes, CLEAR_SPRITES starts at record 7 and CLEAR_MESHES
// at mesh 4.
size_t group_start(const sorted_points_t& sorted, draw_group_t group) {
    // Sprites and quads share `records`, the meshes have theirs.
    static constexpr draw_group_t record_order[] = {OPAQUE_SPRITES, OPAQUE_QUADS, CLEAR_SPRITES,
                                                    CLEAR_QUADS};
    static constexpr draw_group_t mesh_order[] = {OPAQUE_MESHES, CLEAR_MESHES};
    size_t start = 0;
    if (group == OPAQUE_MESHES || group == CLEAR_MESHES) {
        for (const draw_group_t g : mesh_order) {
            if (g == group)
                break;
            start += sorted.count[g];
        }
        return start;
    }
    for (const draw_group_t g : record_order) {
        if (g == group)
            break;
        start += sorted.count[g];
    }
    return start;
}

// A counting sort in two parallel passes, one counting and one writing. Where a record lands
// depends only on the counts, not on which thread runs first, so record order is kept within each
// group.
void group_points(const std::vector<point_instance_t>& points,
                  const std::vector<placed_point_t>& placed, sorted_points_t& sorted,
                  work_pool_t& pool) {
    const size_t chunks = chunks_of(points.size());
    sorted.chunk_counts.assign(chunks * DRAW_GROUPS, 0);
    run_tasks(pool, chunks, [&](size_t chunk) {
        size_t* counts = &sorted.chunk_counts[chunk * DRAW_GROUPS];
        const size_t end = std::min(points.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i) {
            const int group = draw_group_of(placed[i]);
            if (group >= 0)
                ++counts[group];
        }
    });
    // Each chunk's counts become where the chunk writes its first record of
    // each group.
    std::fill(std::begin(sorted.count), std::end(sorted.count), 0);
    for (size_t chunk = 0; chunk < chunks; ++chunk)
        for (int g = 0; g < DRAW_GROUPS; ++g) {
            // The count is saved before its slot is overwritten with the running total. If chunk 0
            // has 3 opaque sprites and chunk 1 has 2, their slots become 0 and 3, and the group's
            // total 5.
            const size_t n = sorted.chunk_counts[chunk * DRAW_GROUPS + g];
            sorted.chunk_counts[chunk * DRAW_GROUPS + g] = sorted.count[g];
            sorted.count[g] += n;
        }
    size_t start[DRAW_GROUPS];
    for (int g = 0; g < DRAW_GROUPS; ++g)
        start[g] = group_start(sorted, static_cast<draw_group_t>(g));
    sorted.records.resize(sorted.sprites() + sorted.quads());
    sorted.meshes.resize(sorted.mesh_count());
    run_tasks(pool, chunks, [&](size_t chunk) {
        size_t next[DRAW_GROUPS];
        for (int g = 0; g < DRAW_GROUPS; ++g)
            next[g] = start[g] + sorted.chunk_counts[chunk * DRAW_GROUPS + g];
        const size_t end = std::min(points.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i) {
            const placed_point_t& p = placed[i];
            // This must give the same group as in the counting pass, so `placed` may not change
            // between the two; otherwise a chunk would write into another's slots.
            const int group = draw_group_of(p);
            if (group < 0)
                continue;
            if (group == OPAQUE_MESHES || group == CLEAR_MESHES) {
                sorted.meshes[next[group]++] = points[i];
                continue;
            }
            const glm::vec4 extent =
                p.path == point_path_t::sprite ? glm::vec4(p.pixels, 0.0f, 0.0f, 0.0f) : p.extent;
            sorted.records[next[group]++] = draw_record_t{points[i], extent};
        }
    });
}
