// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The order the CPU way splats the frame's records in: near in space near in
// the order, so that the pixels one batch writes stay in a few cores' caches
// and each batch's bounds are tight enough to leave it out as a whole. The
// order is a Morton sort of the records' positions, redone in steps of one
// pass a frame while the points move. Only record indices are sorted: each
// pass reads its digit from the positions of its own frame, so a point that
// moved meanwhile is placed by where it is now, and the result is always a
// permutation of the records, however they moved.
#pragma once

#include "body/point_instance.h"
#include "body/work_pool.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// The box of the finite positions of a chunk of records.
struct spatial_box_t {
    glm::vec3 low{std::numeric_limits<float>::infinity()};
    glm::vec3 high{-std::numeric_limits<float>::infinity()};
};

struct spatial_order_t {
    // Every record index once: the order of the frame's splat.
    std::vector<uint32_t> order;
    // The sort under way: the records in the order of its last pass, and
    // the second buffer of the passes.
    std::vector<uint32_t> sorting;
    std::vector<uint32_t> spare;
    std::vector<uint32_t> counts;     // per chunk and bucket, during a pass
    std::vector<spatial_box_t> boxes; // per chunk, as the sort begins
    spatial_box_t box;                // of every finite position, as the sort begins
    int step = 0;                     // of the sort under way; 0 before its first
    size_t frames_to_wait = 0;        // before the next sort begins
    // Names the records handed in, set by their owner before each step: the
    // same nonzero value means the same positions. 0 names none, and the
    // sort then goes on as if every frame moved the points.
    uint64_t records_version = 0;
    // The version the sort under way began at, and that of the last sort
    // finished: records still at it need no other order.
    uint64_t sorting_version = 0;
    uint64_t ordered_version = 0;
    // The version whose records their owner was last asked to lay out in
    // `order`, and whether it did: record i then holds what was record
    // order[i]. `order` is kept, since a walk that writes the records in
    // their first order again finds them in it.
    uint64_t laid_out_version = 0;
    bool laid_out = false;
};

// Makes `order` a permutation of the records' indices: the identity when the
// number of records changed, else the last one sorted, and takes the next
// step of the sort, whose result is the order of the frame after its last
// step. Records still at the version a finished sort began at are in
// its order already, and take no step.
void advance_spatial_order(spatial_order_t& spatial, const std::vector<point_instance_t>& points,
                           work_pool_t& pool);

// Whether the records handed in are at rest, sorted, and not yet laid out
// in their order: the frame that finds them so lays them out with
// lay_out_in_order, then calls note_laid_out.
bool order_to_lay_out(const spatial_order_t& spatial, size_t count);
void note_laid_out(spatial_order_t& spatial, bool done);
// Whether the records lie in the spatial order themselves.
bool records_in_order(const spatial_order_t& spatial);

// `to` made `from` in `order`: to[i] = from[order[i]], in chunks over the pool.
template <typename T>
void lay_out_in_order(const std::vector<uint32_t>& order, const std::vector<T>& from,
                      std::vector<T>& to, work_pool_t& pool) {
    constexpr size_t CHUNK = 16384;
    to.resize(order.size());
    run_tasks(pool, (order.size() + CHUNK - 1) / CHUNK, [&](size_t chunk) {
        const size_t end = std::min(order.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i)
            to[i] = from[order[i]];
    });
}

// The 30-bit Morton code of `position` in the box from `low` to `high`: ten
// bits an axis, interleaved; 0 for a position that is not finite.
uint32_t morton_code(glm::vec3 position, glm::vec3 low, glm::vec3 high);
