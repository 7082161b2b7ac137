// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The resolve of the visibility buffer into colour and depth.
#include "raster/resolve.h"

#include <algorithm>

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

// The shading of each facing step: the share of its colour a surface keeps.
struct shades_t {
    float share[256];
    shades_t() {
        for (int step = 0; step < 256; ++step)
            share[step] = AMBIENT + (1.0f - AMBIENT) * (static_cast<float>(step) / FACING_STEPS);
    }
};
const shades_t shades;

// The colour the sprite shader gives a surface of `color` that keeps
// `share` of it, as RGBA bytes in memory order, alpha opaque.
uint32_t shaded_colour(glm::vec3 color, float share) {
    const glm::vec3 c = color * share;
    return colour_byte(c.r) | colour_byte(c.g) << 8 | colour_byte(c.b) << 16 | 0xFFu << 24;
}

} // namespace

void resolve_visibility(const std::vector<point_instance_t>& points, visibility_t& buffer,
                        resolved_t& resolved, work_pool_t& pool) {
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
        // Neighbouring pixels mostly show the same record.
        uint32_t shown = NO_RECORD;
        glm::vec3 color(0.0f);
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
                const uint32_t record = word_record(word);
                if (record != shown) {
                    shown = record;
                    color = glm::vec3(points[record].color);
                }
                resolved.colour[i] = shaded_colour(color, shades.share[word_facing_step(word)]);
                resolved.depth[i] = word_depth(word);
                resolved.record[i] = record;
            }
    });
}
