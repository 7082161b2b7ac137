// The two ways of drawing points side by side over scenes handed to them as
// records: the dense lattice and its first 1,000, points at random in a
// cube, a terrain, and millions of small points; for the CPU way also its
// steps one by one.
#include "frame_timing.h"
#include "probe.h"
#include "scene.h"
#include "stages.h"
#include "stats.h"

#include "body/body.h"
#include "body/draw_points.h"
#include "camera/camera.h"
#include "raster/cpu_raster.h"
#include "skyvane.h"
#include "skyvane/render/asset_files.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/render/render_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// Builds each scene once as a vector of records, then runs it through the real draw path in the
// render state's window, first the GL way, then the CPU way. The CPU way is also taken apart into
// its steps, and timed again with the records laid out in spatial order. One raster, the one in
// frame_record, carries the chosen way, the spatial order and the counts from frame to frame, so
// what is timed depends on the frames before it. Mesh, composite program and view must be ready
// before the first scene, and the scratch's work pool serves every scene until it is stopped at
// the end.
const char* SECTION = "both ways, 800x600";

// A fixed sequence of numbers in [0, 1).
struct numbers_t {
    // The seed, then the whole state of a linear congruential generator that wraps modulo 2^64.
    // Equal seeds give equal scenes on each run.
    uint64_t state;
    float next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 24 bits are kept: they fit a float exactly, so the quotient cannot round up to
        // 1. From state 1 the first draw is 7100271 / 16777216, about 0.4232.
        return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
    }
};

// Takes three draws from the generator, so each record moves the sequence on and changing this
// count changes every later record of a scene.
glm::vec4 colour(numbers_t& n) {
    return glm::vec4(0.3f + 0.7f * n.next(), 0.3f + 0.7f * n.next(), 0.3f + 0.7f * n.next(), 1.0f);
}

glm::vec3 centre() {
    return glm::vec3(static_cast<float>(SKYVANE_VIEW_CENTRE_X),
                     static_cast<float>(SKYVANE_VIEW_CENTRE_Y),
                     static_cast<float>(SKYVANE_VIEW_CENTRE_Z));
}

// The seed is fixed and records are made in index order, so a shorter lattice is an exact prefix
// of a longer one, in places and colours alike.
std::vector<point_instance_t> lattice(int32_t count) {
    numbers_t n{1};
    std::vector<point_instance_t> points;
    for (int32_t i = 0; i < count; ++i)
        points.push_back(point_instance_t{scene_position(i), 1.0f, colour(n)});
    return points;
}

// Uniform at random in the lattice's cube (39 spacings of 40 a side), at a
// scale that keeps a point about `pixels` across at the orbit centre.
std::vector<point_instance_t> random_cube(int32_t count, float scale) {
    numbers_t n{2};
    std::vector<point_instance_t> points;
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Offsets run from -0.5 to just under 0.5, which the factor 1560 turns into at most 780
        // either side of the centre.
        const glm::vec3 at(n.next() - 0.5f, n.next() - 0.5f, n.next() - 0.5f);
        points.push_back(point_instance_t{centre() + at * 1560.0f, scale, colour(n)});
    }
    return points;
}

// A height field of `side` x `side` points over the cube's floor, rolling
// hills, as a terrain scan gives them.
std::vector<point_instance_t> terrain(int side, float scale) {
    numbers_t n{3};
    std::vector<point_instance_t> points;
    points.reserve(static_cast<size_t>(side) * static_cast<size_t>(side));
    // The spacing shrinks as side grows, so the ground covered stays the same: 1000 points a side
    // lie 1.56 apart, and u runs from -780 to 778.44.
    const float step = 1560.0f / static_cast<float>(side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) * step - 780.0f;
            const float v = static_cast<float>(z) * step - 780.0f;
            // The two waves add up to at most 160 either way; with the 300 taken off below, the
            // surface stays between 460 and 140 under the centre.
            const float height = 120.0f * std::sin(u / 170.0f) * std::cos(v / 230.0f) +
                                 40.0f * std::sin((u + v) / 61.0f);
            points.push_back(
                point_instance_t{centre() + glm::vec3(u, height - 300.0f, v), scale, colour(n)});
        }
    return points;
}

double frame_once(cpu_raster_t& raster, const std::vector<point_instance_t>& points,
                  const frame_view_t& view, const point_draw_t& draw) {
    // The clock covers the clear, the draw, the swap and the event poll, so a swap that blocks
    // counts as frame time.
    const double begin = steady_seconds();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_frame_points(raster, points, view, draw);
    glfwSwapBuffers(render_state.target.window);
    glfwPollEvents();
    return steady_seconds() - begin;
}

// The CPU way's steps, each over the pool.
void time_steps(const config_t& config, table_t& table, cpu_raster_t& raster,
                const std::string& label, const std::vector<point_instance_t>& points,
                const frame_view_t& view, const point_draw_t& draw) {
    work_pool_t& pool = draw.scratch.pool;
    std::vector<double> order, clear, splat, resolve, composite;
    for (uint64_t i = 0; i < config.min_frames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const double t0 = steady_seconds();
        // Building the splat view is counted in the order step. Both calls must come before the
        // splat, which reads the view and the order they leave in the raster.
        make_splat_view(raster.view, point_view_of(view, draw), view.projection);
        advance_spatial_order(raster.spatial, points, pool);
        const double t1 = steady_seconds();
        clear_visibility(raster.visibility, view.window, pool);
        const double t2 = steady_seconds();
        // A null order makes the splat take the records as they stand; otherwise it is given the
        // index array to go through them by.
        splat_points(raster.view, points,
                     records_in_order(raster.spatial) ? nullptr : raster.spatial.order.data(),
                     raster.visibility, raster.splat, pool);
        const double t3 = steady_seconds();
        resolve_visibility(points, raster.visibility, raster.resolved, pool);
        const double t4 = steady_seconds();
        draw_composite(raster.composite, raster.resolved);
        // GL may only have queued the upload and the draw; waiting for them here puts their work
        // into the composite time and keeps it out of the next iteration's first step.
        glFinish();
        const double t5 = steady_seconds();
        order.push_back(t1 - t0);
        clear.push_back(t2 - t1);
        splat.push_back(t3 - t2);
        resolve.push_back(t4 - t3);
        composite.push_back(t5 - t4);
    }
    const std::string threads = format_count(static_cast<double>(pool_threads(pool))) + " threads";
    // At least 1, so a view in which nothing was splatted does not divide by zero.
    const double splatted = static_cast<double>(std::max<size_t>(raster.splat.splatted, 1));
    // Counts every pool thread as busy for the whole median step, hence "at most" in the note. A 2
    // ms splat on 8 threads over 1,000,000 splatted points gives 16 ns.
    const double core_ns =
        summarize(splat).p50 * static_cast<double>(pool_threads(pool)) / splatted * 1e9;
    table.rows.push_back(timing_row(SECTION, label + ": order step", order, threads));
    table.rows.push_back(timing_row(SECTION, label + ": clear", clear, threads));
    table.rows.push_back(timing_row(SECTION, label + ": splat", splat,
                                    threads + ", at most " + format_count(core_ns) +
                                        " ns of core time a splatted point"));
    table.rows.push_back(timing_row(SECTION, label + ": resolve", resolve, threads));
    table.rows.push_back(
        timing_row(SECTION, label + ": upload and composite", composite, "llvmpipe, to glFinish"));
}

// Names the records of each scene at rest: a frame lays records out in
// their spatial order only while they keep one version.
uint64_t scene_versions = 0;

void measure(const config_t& config, table_t& table, cpu_raster_t& raster,
             const std::string& subject, const std::vector<point_instance_t>& points,
             const frame_view_t& view, const point_draw_t& draw) {
    double gl_mean = 0.0;
    // GL has to go first: its mean is what the CPU rows are divided into. With 4 ms for GL and 2
    // ms for the CPU way the note says 2x. The loop also leaves the raster on the CPU way, which
    // the frames at rest below rely on.
    for (const raster_way_t way : {raster_way_t::gl, raster_way_t::cpu}) {
        raster.way = way;
        const std::string label = subject + (way == raster_way_t::cpu ? ", CPU way" : ", GL way");
        std::fprintf(stderr, "bench: %s\n", label.c_str());
        // Enough frames first for the spatial order to be sorted.
        for (int warm = 0; warm < 8; ++warm)
            frame_once(raster, points, view, draw);
        const std::vector<double> frames =
            time_frames(config, [&] { return frame_once(raster, points, view, draw); });
        const double mean = summarize(frames).mean;
        std::string note = format_count(static_cast<double>(points.size())) + " records";
        if (way == raster_way_t::cpu)
            note += ": " + format_count(static_cast<double>(raster.splat.splatted)) +
                    " splatted, " + format_count(static_cast<double>(raster.gl_points.size())) +
                    " to GL; " + format_rate(gl_mean / mean, "x") + " the GL way's rate";
        else
            gl_mean = mean;
        row_t row = timing_row(SECTION, label, frames, note);
        row.rate = format_rate(1.0 / mean, "fps");
        table.rows.push_back(row);
    }
    time_steps(config, table, raster, subject + ", CPU way", points, view, draw);

    // The same records at rest: once sorted, the frame lays them out in the
    // spatial order, as it does a still cloud's.
    const std::string label = subject + ", CPU way, at rest in the spatial order";
    std::fprintf(stderr, "bench: %s\n", label.c_str());
    // Counting up before use means no scene gets 0, the value put back at the end, and no two
    // scenes share a version.
    raster.spatial.records_version = ++scene_versions;
    // Stops as soon as the order is ready to lay out, and after 32 frames goes on with the order
    // as it then is.
    for (int frame = 0; frame < 32 && !order_to_lay_out(raster.spatial, points.size()); ++frame)
        frame_once(raster, points, view, draw);
    std::vector<point_instance_t> laid_out;
    // Writes a reordered copy; the scene's own records stay as they were. The raster is then told
    // of it, as from here on it is handed the copy.
    lay_out_in_order(raster.spatial.order, points, laid_out, draw.scratch.pool);
    note_laid_out(raster.spatial, true);
    const std::vector<double> frames =
        time_frames(config, [&] { return frame_once(raster, laid_out, view, draw); });
    const double mean = summarize(frames).mean;
    row_t row =
        timing_row(SECTION, label, frames, format_rate(gl_mean / mean, "x") + " the GL way's rate");
    row.rate = format_rate(1.0 / mean, "fps");
    table.rows.push_back(row);
    time_steps(config, table, raster, label, laid_out, view, draw);
    // Ends the at-rest state, so that the next scene's first timings do not run under this scene's
    // version.
    raster.spatial.records_version = 0;
}

} // namespace

void bench_raster_scenes(const config_t& config, table_t& table) {
    // Loaded only if nothing has done so yet. A failure here or below goes into the table's
    // errors, which fail the program, and returns before any scene is built.
    if (render_state.point_body.vao == 0 &&
        load_body(render_state.point_body, MESH_PATH) != body_load_t::loaded) {
        table.errors.push_back("the mesh could not be loaded");
        return;
    }
    cpu_raster_t& raster = frame_record.raster;
    if (raster.composite.program == 0 && !load_composite(raster.composite)) {
        table.errors.push_back("the composite program could not be built");
        return;
    }
    const frame_view_t view = frame_view_of(render_state, nullptr);
    draw_scratch_t scratch;
    const point_draw_t draw{render_state.point_body, render_state.sprite_body, scratch};
    // The lattice's first 1,000 and 10,000 records: frames of few points,
    // where the CPU way's fixed cost per frame shows.
    const int32_t few = std::min(config.draw_points, 1000);
    const int32_t some = std::min(config.draw_points, 10000);
    // The list is complete before the first measurement, so all five scenes are in memory
    // together. The terrain's side is a truncated root: 200,000 points asked for give 447 x 447 =
    // 199,809, and the row's note shows the real count.
    for (const auto& [subject, points] :
         {std::pair{std::string("dense lattice, ") + format_count(config.draw_points),
                    lattice(config.draw_points)},
          std::pair{std::string("lattice, first ") + format_count(few), lattice(few)},
          std::pair{std::string("lattice, first ") + format_count(some), lattice(some)},
          std::pair{std::string("random cube, ") + format_count(config.raster_points) +
                        ", scale 0.5",
                    random_cube(config.raster_points, 0.5f)},
          std::pair{std::string("terrain, ") + format_count(config.raster_points) + ", scale 0.3",
                    terrain(static_cast<int>(std::sqrt(config.raster_points)), 0.3f)}})
        measure(config, table, raster, subject, points, view, draw);
    // Zero skips this scene. Its records are made only after the five above have been released.
    if (config.raster_many != 0)
        measure(config, table, raster,
                "random cube, " + format_count(config.raster_many) + ", scale 0.2",
                random_cube(config.raster_many, 0.2f), view, draw);
    // The raster outlives this function, so the CPU way would otherwise stay chosen for whatever
    // draws with it next.
    raster.way = raster_way_t::gl;
    stop_work_pool(scratch.pool);
}
