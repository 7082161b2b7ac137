// src/cull/ holds the culling: which records a frame draws, by which path, and which it
// leaves out as hidden behind others.
// Leaves out the points hidden behind nearer opaque ones, and cuts the
// quads of large points down to the part of the window where they may show.
//
// The window is cut into tiles. Front to back (by the nearest distance of
// each sphere), a point is first tested: it is hidden when every tile its
// outline reaches already holds an opaque cover nearer than the nearest the
// point can be there. A point that may show and is opaque then covers every
// tile wholly inside its outline with the farthest distance its surface has
// there. Distances are along the eye's rays, so a cover and a point compare
// on the same ray; every bound errs toward drawing, so a point is left out
// only where the picture would show none of it. Translucent points are
// tested but cover nothing. The tiles are fine ones for small points and
// coarse ones of 8 by 8 fine tiles for the inside of large ones.
#pragma once

#include "body/work_pool.h"
#include "cull/point_path.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Pixels a side of a fine tile.
constexpr int FINE_TILE_PIXELS = 2;
// Fine tiles a side of a coarse tile.
constexpr int COARSE_TILE_FINE = 8;

// A point that may show in one band of tile rows, with the fine tiles where
// it may.
struct band_hit_t {
    uint32_t index;
    int16_t left, bottom, right, top; // fine tiles, inclusive
};

// A point to test, in the front-to-back order, with what a small one needs
// for every tile.
struct cull_entry_t {
    uint32_t index;
    int16_t left, bottom, right, top; // the fine tiles its square reaches
    bool small;
    bool opaque;
    glm::vec2 centre;       // window pixels of the centre's projection
    float inner_pixels2;    // squared: pixel centres this close surely show the sphere
    float outer_pixels2;    // squared: pixel centres this far surely miss it
    float nearest;          // the nearest it can be, less the depth buffer's rounding
                            // (small or large)
    float cover;            // the farthest it is within inner_pixels
    float nearest_anywhere; // the nearest it is: no depth rounding to allow for when
                            // every cover of a band is nearer still
};

// The nearest and farthest of the points to test, and the pixels their
// squares cover in all.
struct reach_t {
    float nearest;
    float farthest;
    double pixels;
};

// The culling's storage, kept from frame to frame.
struct occlusion_t {
    std::vector<float> fine;   // per fine tile: a cover distance, infinite where none
    std::vector<float> coarse; // per coarse tile
    // Per coarse tile, the farthest cover of its fine tiles when last summed
    // up: no pixel of it is covered farther.
    std::vector<float> coarse_most;
    std::vector<float> column_plane; // x/-z of fine tile columns' first and last pixel centres
    std::vector<float> row_plane;    // y/-z of fine tile rows' first and last pixel centres
    std::vector<cull_entry_t> order; // points to test, nearest first
    // Per entry of order, its first and last fine row: what every band reads
    // of every entry, kept apart so a band reads only a few bytes of those
    // outside it.
    std::vector<glm::i16vec2> order_rows;
    std::vector<uint32_t> bucket_counts;
    std::vector<std::vector<band_hit_t>> band_hits;
    std::vector<reach_t> chunk_reach; // per chunk of points, while ordering them
    std::vector<uint8_t> seen;
    std::vector<glm::ivec4> seen_tiles;
};

// Whether the culling pays for a frame whose tested points' squares add up
// to `covered_pixels` in a window of `window_pixels`, on `threads` threads.
// Below a few times over the points hide too little of each other. On
// llvmpipe, at 3.2 times over, the culling gained 2-32 % of the frame on 2
// and 4 threads, broke even on 8 and cost 7-25 % on 15, where the shading
// it saves is spread over more cores.
bool culling_pays(double covered_pixels, double window_pixels, size_t threads);

// When the culling pays, marks hidden every sprite and quad of `placed`
// that no pixel of the picture would show, and cuts each quad's extent to
// the tiles where it may show. Meshes are neither tested nor counted as
// covers.
// Once `abandon` (when given) is set, the culling stops where it is and
// leaves every point as placed.
void cull_hidden_points(const point_view_t& view, std::vector<placed_point_t>& placed,
                        occlusion_t& occlusion, work_pool_t& pool,
                        const std::atomic<bool>* abandon = nullptr);
