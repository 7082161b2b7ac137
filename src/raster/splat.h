// src/raster/ holds the CPU way: the opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The CPU way's splat: every opaque sphere in view up to a limit of size
// cast, pixel by pixel of its disc within the sprite square GL would draw it
// in, onto the visibility buffer, batch by batch of the spatial order; a
// batch whose bounds lie
// outside the view is left out before any of its points is looked at.
// Batches go nearest first in rounds; after each round every tile of the
// window notes the farthest depth splatted in it, and a later sphere, or a
// later batch wholly in view, whose nearest depth lies behind that in every
// tile it reaches is left out. A batch wholly in view needs no per-point
// test against the view's planes.
// Whatever is not splatted and may show (translucent points, huge ones,
// those reaching the near plane) is marked for the GL way.
#pragma once

#include "body/point_instance.h"
#include "body/work_pool.h"
#include "cull/point_path.h"
#include "raster/visibility.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// Records per batch: the unit of the bounds test.
constexpr size_t SPLAT_BATCH = 256;
// Spheres whose sprite is at most this many pixels across are splatted,
// nearest batches first, so that the tile summary leaves out what they hide;
// larger ones are GL's: a batch of 256 spheres this wide already costs one
// task some 10^6 pixel tests (docs/performance.md has the measurement).
constexpr float SPLAT_MOST_PIXELS = 64.0f;
// Sprites wider than this many pixels test only each row's span of the disc,
// not the square's corners. The span's roots cost about what four pixels
// cast four at a time do, so narrower sprites test their corners.
constexpr float SPAN_FROM_PIXELS = 24.0f;

// Pixels of a row the splat casts at once.
constexpr int SPLAT_LANES = 4;

// What the splat needs of the frame, worked out once per frame.
struct splat_view_t {
    point_view_t paths;
    float depth_scale;  // the projection's [2][2]
    float depth_offset; // and [3][2]
    // x/-z and y/-z of the eye ray through each column's and row's pixel
    // centres, formed as the sprite shader forms them; the columns go on
    // past the window's last for the lanes of a cast that reach beyond it.
    std::vector<float> column_ray;
    std::vector<float> row_ray;
    // A column's ray back to the column: x = (ray * scale + 1) * half - 0.5.
    float column_scale;
    float column_half;
};

void make_splat_view(splat_view_t& view, const point_view_t& paths, const glm::mat4& projection);

// The frame's records: the splat's marks, one per record (1: drawn by the
// GL way), and the count of records splatted.
struct splat_result_t {
    std::vector<uint8_t> to_gl;
    size_t splatted = 0;
    // A round's tasks: a batch whole, or a run of its records (from
    // `first` within it), and what each splatted and touched.
    struct part_t {
        size_t batch;
        uint32_t first;
        uint32_t count;
    };
    std::vector<part_t> parts;
    std::vector<size_t> task_splatted;
    std::vector<pixel_rect_t> task_touched;
    // The batches in view, nearest first, and the farthest depth of each
    // tile when last summed up.
    struct batch_t {
        uint32_t first; // in the order
        uint32_t count;
        float nearest; // distance from the eye its bounds may reach
        float widest;  // about how many pixels across its widest sprite may be
        // The sphere about its bounds, in eye space, and whether it lies
        // wholly inside every side plane and beyond the near plane.
        glm::vec3 eye;
        float reach;
        bool inside;
    };
    std::vector<batch_t> batches;
    std::vector<uint8_t> batch_shown;
    std::vector<float> tile_farthest;
};

// Pixels a side of the tiles of the depth summary.
constexpr int SPLAT_TILE_PIXELS = 4;

// Splats the records in `order` (a permutation of their indices, or null
// where they lie in the spatial order themselves), every record once, into
// `buffer` (already cleared to the view's window) and marks every record the
// GL way must draw.
void splat_points(const splat_view_t& view, const std::vector<point_instance_t>& points,
                  const uint32_t* order, visibility_t& buffer, splat_result_t& result,
                  work_pool_t& pool);
