// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The resolve of the visibility buffer into colour and depth.
#include "raster/resolve.h"

#include <algorithm>
#include <cmath>

namespace {

// Share of the colour a surface turned away from the eye keeps, as in the
// sprite shader.
constexpr float AMBIENT = 0.3f;
constexpr size_t ROWS_PER_TASK = 16;

// Clamped to [0, 1], a NaN to 0 as GL stores it in the window, and rounded
// to the nearest step, halves up, as lround does for these non-negative
// values, without its call.
uint32_t colour_byte(float c) {
    const float clamped = c > 0.0f ? std::min(c, 1.0f) : 0.0f;
    return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
}

// The sphere of the record last resolved: neighbouring pixels mostly show
// the same one, whose centre then needs no second transform.
struct sphere_t {
    uint32_t record = ~uint32_t{0};
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    glm::vec3 color{0.0f};
};

} // namespace

uint32_t shaded_colour(glm::vec3 color, float facing) {
    const glm::vec3 c = color * (AMBIENT + (1.0f - AMBIENT) * facing);
    return colour_byte(c.r) | colour_byte(c.g) << 8 | colour_byte(c.b) << 16 | 0xFFu << 24;
}

void resolve_visibility(const splat_view_t& view, const std::vector<point_instance_t>& points,
                        visibility_t& buffer, resolved_t& resolved, work_pool_t& pool) {
    resolved.size = buffer.size;
    resolved.region = buffer.touched;
    const size_t pixels = static_cast<size_t>(buffer.size.x) * static_cast<size_t>(buffer.size.y);
    if (pixels > resolved.room) {
        resolved.colour.reset(new uint32_t[pixels]);
        resolved.depth.reset(new float[pixels]);
        resolved.record.reset(new uint32_t[pixels]);
        resolved.room = pixels;
    }
    const pixel_rect_t region = buffer.touched;
    buffer.touched = pixel_rect_t{};
    if (region.empty())
        return;
    const size_t rows = static_cast<size_t>(region.y1 - region.y0 + 1);
    const size_t tasks = (rows + ROWS_PER_TASK - 1) / ROWS_PER_TASK;
    run_tasks(pool, tasks, [&](size_t task) {
        const int first = region.y0 + static_cast<int>(task * ROWS_PER_TASK);
        const int last = std::min(region.y1 + 1, first + static_cast<int>(ROWS_PER_TASK));
        sphere_t sphere;
        for (int y = first; y < last; ++y)
            for (int x = region.x0; x <= region.x1; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(buffer.size.x) +
                                 static_cast<size_t>(x);
                std::atomic<uint64_t>& pixel = buffer.at(x, y);
                const uint64_t word = pixel.load(std::memory_order_relaxed);
                if (word == EMPTY_PIXEL) {
                    resolved.colour[i] = 0;
                    resolved.depth[i] = 1.0f;
                    resolved.record[i] = NO_RECORD;
                    continue;
                }
                pixel.store(EMPTY_PIXEL, std::memory_order_relaxed);
                if (word_record(word) != sphere.record) {
                    const point_instance_t& point = points[word_record(word)];
                    sphere.record = word_record(word);
                    sphere.centre = eye_position(view.paths.view, point.position);
                    sphere.radius = view.paths.sphere_radius * std::fabs(point.scale);
                    sphere.color = glm::vec3(point.color);
                }
                sphere_hit_t hit{};
                // The splat found a hit here; the same cast finds it again.
                cast_ray(view, splat_ray(view, x, y), sphere.centre, sphere.radius, hit);
                resolved.colour[i] = shaded_colour(sphere.color, hit.facing);
                resolved.depth[i] = word_depth(word);
                resolved.record[i] = word_record(word);
            }
    });
}
