// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The visibility buffer turned into the colour and depth GL shows: each
// pixel's record shaded as the sprite shader shades it, by the facing the
// splat kept in its word, in parallel rows, the buffer emptied behind it
// while its words are in cache.
#pragma once

#include "body/point_instance.h"
#include "body/work_pool.h"
#include "raster/visibility.h"

#include <cstdint>
#include <memory>
#include <vector>

// A pixel of the resolved picture no point reaches.
constexpr uint32_t NO_RECORD = ~uint32_t{0};

// Rows from the bottom: RGBA bytes, the window depth (1 where no point was
// splatted) and the record shown (NO_RECORD there), written over `region`,
// the pixels the buffer had touched; outside it no point shows. The arrays
// are left uninitialised where no frame wrote them, so that a large window
// costs memory only for the pixels points reached.
struct resolved_t {
    glm::ivec2 size{0};
    pixel_rect_t region;
    size_t room = 0; // pixels allocated
    std::unique_ptr<uint32_t[]> colour;
    std::unique_ptr<float[]> depth;
    std::unique_ptr<uint32_t[]> record;

    bool in_region(int x, int y) const {
        return x >= region.x0 && x <= region.x1 && y >= region.y0 && y <= region.y1;
    }
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x);
    }
    // The record shown at (x, y), or NO_RECORD; and its depth, 1 where none.
    uint32_t record_at(int x, int y) const {
        return in_region(x, y) ? record[index(x, y)] : NO_RECORD;
    }
    float depth_at(int x, int y) const { return in_region(x, y) ? depth[index(x, y)] : 1.0f; }
};

// Resolves the buffer's touched pixels and leaves the buffer empty, so that
// the next frame's clear has nothing left to do.
void resolve_visibility(const std::vector<point_instance_t>& points, visibility_t& buffer,
                        resolved_t& resolved, work_pool_t& pool);
