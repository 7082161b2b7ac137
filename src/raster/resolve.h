// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The visibility buffer turned into the colour and depth GL shows: each
// pixel's record shaded as the sprite shader shades it, in parallel rows.
#pragma once

#include "body/point_instance.h"
#include "body/work_pool.h"
#include "raster/splat.h"
#include "raster/visibility.h"

#include <cstdint>
#include <vector>

// Rows from the bottom: RGBA bytes, and the window depth (1 where no point
// was splatted), written over `region`, the buffer's touched pixels.
struct resolved_t {
    glm::ivec2 size{0};
    pixel_rect_t region;
    std::vector<uint32_t> colour;
    std::vector<float> depth;
};

void resolve_visibility(const splat_view_t& view, const std::vector<point_instance_t>& points,
                        const visibility_t& buffer, resolved_t& resolved, work_pool_t& pool);

// The colour the sprite shader gives a surface of `color` turned `facing`
// toward the eye, as RGBA bytes in memory order, alpha opaque.
uint32_t shaded_colour(glm::vec3 color, float facing);
