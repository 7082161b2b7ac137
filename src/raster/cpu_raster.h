// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The frame's point draw either way, and the CPU way's state: the small
// opaque spheres splatted by the library's threads and shown by one GL
// draw, everything else drawn by the GL way over them, and the point under
// a pixel found from what was splatted there.
#pragma once

#include "body/draw_points.h"
#include "body/pick.h"
#include "raster/composite.h"
#include "raster/raster_way.h"
#include "raster/resolve.h"
#include "raster/spatial_order.h"
#include "raster/splat.h"
#include "raster/visibility.h"

#include <cstdint>
#include <vector>

struct cpu_raster_t {
    raster_way_t way = raster_way_t::gl;
    composite_body_t composite{}; // loaded for the CPU way only
    spatial_order_t spatial;
    splat_view_t view;
    visibility_t visibility;
    splat_result_t splat;
    resolved_t resolved;
    // The records the GL way draws, in record order, and the record of each.
    std::vector<point_instance_t> gl_points;
    std::vector<uint32_t> gl_records;
    // Room to put them back in slot order where the records lie in the
    // spatial order.
    std::vector<uint32_t> gl_by_slot;
    std::vector<point_instance_t> gl_sorted_points;
    std::vector<uint32_t> gl_sorted_records;
    std::vector<size_t> chunk_counts;
    // The resolved picture is the last drawn frame's splat.
    bool splat_drawn = false;
    // The GL way drew every record of the last frame.
    bool all_on_gl = true;
};

// A new run's start: the GL way, no GL objects, nothing splatted; the
// storage keeps its room.
void begin_raster_run(cpu_raster_t& raster);

// Draws the frame's points the way `raster` was set to, and returns how many
// were drawn (splatted or sent to GL).
size_t draw_frame_points(cpu_raster_t& raster, const std::vector<point_instance_t>& points,
                         const frame_view_t& frame, const point_draw_t& draw);

// The index of the record the last frame shows under `cursor` (window
// pixels from the top left), or -1, as pick_record finds it for the GL way.
// `placed` is the last draw's through GL (its draw_scratch_t::placed): of
// `records` on the GL way, of the records the CPU way left to GL on that way.
int32_t pick_drawn_record(const cpu_raster_t& raster, const pick_scene_t& scene,
                          const std::vector<point_instance_t>& records,
                          const std::vector<placed_point_t>& placed, glm::vec2 cursor);
