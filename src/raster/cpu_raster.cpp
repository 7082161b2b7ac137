// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The CPU way's frame: order, splat, resolve, composite, then the GL way for
// the rest; and its picking.
#include "raster/cpu_raster.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Draws a frame's points by one of two paths and answers picks from what that frame left behind.
// On the CPU path the splat also marks the records it leaves to GL; they are gathered into their
// own list and drawn after the composite. all_on_gl and splat_drawn record which path ran and
// whether it splatted, and pick_drawn_record relies on both, so it must follow the draw it asks
// about.
constexpr size_t CHUNK = 16384;

// Rounds up: 16384 records make 1 chunk, 16385 make 2 and none make 0.
size_t chunks_of(size_t count) {
    return (count + CHUNK - 1) / CHUNK;
}

bool abandoned(const frame_view_t& frame) {
    return frame.abandon != nullptr && frame.abandon->load();
}

// Records laid out in the spatial order go back to the order they were
// walked in, the slots' order: GL blends translucent points in the order it
// is given them, and draws ties first come first served.
void put_gl_points_in_slot_order(cpu_raster_t& raster) {
    const std::vector<uint32_t>& walked = raster.spatial.order;
    std::vector<uint32_t>& by_slot = raster.gl_by_slot;
    by_slot.resize(raster.gl_records.size());
    std::iota(by_slot.begin(), by_slot.end(), 0u);
    std::sort(by_slot.begin(), by_slot.end(), [&](uint32_t a, uint32_t b) {
        return walked[raster.gl_records[a]] < walked[raster.gl_records[b]];
    });
    raster.gl_sorted_points.resize(by_slot.size());
    raster.gl_sorted_records.resize(by_slot.size());
    for (size_t i = 0; i < by_slot.size(); ++i) {
        raster.gl_sorted_points[i] = raster.gl_points[by_slot[i]];
        raster.gl_sorted_records[i] = raster.gl_records[by_slot[i]];
    }
    raster.gl_points.swap(raster.gl_sorted_points);
    raster.gl_records.swap(raster.gl_sorted_records);
}

// The records marked for GL, in the order the walk wrote them, as the GL way
// would group them.
void gather_gl_points(cpu_raster_t& raster, const std::vector<point_instance_t>& points,
                      work_pool_t& pool) {
    const size_t chunks = chunks_of(points.size());
    const std::vector<uint8_t>& to_gl = raster.splat.to_gl;
    raster.chunk_counts.assign(chunks + 1, 0);
    run_tasks(pool, chunks, [&](size_t chunk) {
        const size_t end = std::min(points.size(), (chunk + 1) * CHUNK);
        size_t count = 0;
        for (size_t i = chunk * CHUNK; i < end; ++i)
            count += to_gl[i];
        raster.chunk_counts[chunk + 1] = count;
    });
    for (size_t chunk = 0; chunk < chunks; ++chunk)
        raster.chunk_counts[chunk + 1] += raster.chunk_counts[chunk];
    raster.gl_points.resize(raster.chunk_counts[chunks]);
    raster.gl_records.resize(raster.chunk_counts[chunks]);
    run_tasks(pool, chunks, [&](size_t chunk) {
        const size_t end = std::min(points.size(), (chunk + 1) * CHUNK);
        size_t next = raster.chunk_counts[chunk];
        for (size_t i = chunk * CHUNK; i < end; ++i)
            if (to_gl[i]) {
                raster.gl_points[next] = points[i];
                raster.gl_records[next] = static_cast<uint32_t>(i);
                ++next;
            }
    });
    if (records_in_order(raster.spatial) && raster.gl_records.size() > 1)
        put_gl_points_in_slot_order(raster);
}

size_t draw_on_cpu(cpu_raster_t& raster, const std::vector<point_instance_t>& points,
                   const frame_view_t& frame, const point_draw_t& draw) {
    raster.splat_drawn = false;
    raster.gl_points.clear();
    raster.gl_records.clear();
    if (points.empty() || draw.body.vao == 0 || draw.sprites.vao == 0) {
        draw_point_instances(raster.gl_points, frame, draw);
        return 0;
    }
    work_pool_t& pool = draw.scratch.pool;
    // Runs follow each other from here to the gather; GL's work comes after.
    keep_pool_awake(pool, true);
    make_splat_view(raster.view, point_view_of(frame, draw), frame.projection);
    advance_spatial_order(raster.spatial, points, pool);
    clear_visibility(raster.visibility, frame.window, pool);
    splat_points(raster.view, points,
                 records_in_order(raster.spatial) ? nullptr : raster.spatial.order.data(),
                 raster.visibility, raster.splat, pool);
    const size_t splatted = raster.splat.splatted;
    if (abandoned(frame)) {
        keep_pool_awake(pool, false);
        return splatted;
    }
    resolve_visibility(points, raster.visibility, raster.resolved, pool);
    raster.splat_drawn = true;
    gather_gl_points(raster, points, pool);
    keep_pool_awake(pool, false);
    draw_composite(raster.composite, raster.resolved);
    draw_point_instances(raster.gl_points, frame, draw);
    return splatted + draw.scratch.sorted.drawn();
}

} // namespace

// Zeroes the composite's GL names, so load_composite has to come after this.
void begin_raster_run(cpu_raster_t& raster) {
    raster.way = raster_way_t::gl;
    raster.composite = composite_body_t{};
    raster.splat_drawn = false;
    raster.all_on_gl = true;
}

size_t draw_frame_points(cpu_raster_t& raster, const std::vector<point_instance_t>& points,
                         const frame_view_t& frame, const point_draw_t& draw) {
    // A pixel's word names at most WORD_RECORDS records; a frame of more goes
    // to GL whole.
    const bool fits = points.size() <= WORD_RECORDS;
    if (fits && (raster.way == raster_way_t::cpu ||
                 (raster.way == raster_way_t::by_frame && points.size() >= CPU_WAY_FROM_RECORDS))) {
        raster.all_on_gl = false;
        return draw_on_cpu(raster, points, frame, draw);
    }
    raster.all_on_gl = true;
    raster.splat_drawn = false;
    draw_point_instances(points, frame, draw);
    return draw.scratch.sorted.drawn();
}

int32_t pick_drawn_record(const cpu_raster_t& raster, const pick_scene_t& scene,
                          const std::vector<point_instance_t>& records,
                          const std::vector<placed_point_t>& placed, glm::vec2 cursor) {
    if (raster.all_on_gl)
        return pick_record(scene, records, placed, cursor);
    if (!raster.splat_drawn || raster.resolved.size != scene.window ||
        !(cursor.x >= 0.0f && cursor.y >= 0.0f && cursor.x < scene.window.x &&
          cursor.y < scene.window.y))
        return -1;
    const int x = static_cast<int>(std::floor(cursor.x));
    const int y = scene.window.y - 1 - static_cast<int>(std::floor(cursor.y));
    const uint32_t record = raster.resolved.record_at(x, y);
    // GL drew its records after the splat, through the depth test against it.
    const uint32_t covered =
        record == NO_RECORD ? DEPTH_STEPS : depth_step(raster.resolved.depth_at(x, y));
    const int32_t over = pick_record(scene, raster.gl_points, placed, cursor, covered);
    if (over >= 0)
        return static_cast<int32_t>(raster.gl_records[static_cast<size_t>(over)]);
    return record == NO_RECORD ? -1 : static_cast<int32_t>(record);
}
