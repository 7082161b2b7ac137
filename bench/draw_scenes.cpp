// The draw path alone over scenes handed to it directly as records: the
// dense lattice, the lattice at scale 30 opaque and fading, a scene where no
// point covers another, and a million records.
#include "frame_timing.h"
#include "scene.h"
#include "stages.h"
#include "stats.h"

#include "body/body.h"
#include "body/draw_points.h"
#include "body/point_instance.h"
#include "camera/camera.h"
#include "frame_timing.h"
#include "probe.h"
#include "skyvane.h"
#include "skyvane/render/asset_files.h"
#include "skyvane/render/render_state.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

const char* SECTION = "draw path, 800x600";

// Red repeats every 7 records and green every 5, so the pattern repeats every 35. Record 8, for
// example, gets red 0.3 + 0.1 * 1 = 0.4 and green 0.9 - 0.1 * 3 = 0.6. Blue is fixed, and only
// alpha tells an opaque scene from a fading one.
glm::vec4 scene_colour(int32_t i, float alpha) {
    return glm::vec4(0.3f + 0.1f * static_cast<float>(i % 7),
                     0.9f - 0.1f * static_cast<float>(i % 5), 0.4f, alpha);
}

std::vector<point_instance_t> lattice(int32_t count, float scale, float alpha) {
    std::vector<point_instance_t> points;
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        points.push_back(point_instance_t{scene_position(i), scale, scene_colour(i, alpha)});
    return points;
}

// A grid facing the camera whose discs are 6 pixels across, 8 apart: nothing
// covers anything, so every point in view is drawn.
std::vector<point_instance_t> spread(const glm::mat4& view, const glm::mat4& projection,
                                     float sphere_radius) {
    const glm::mat4 to_world = glm::inverse(view);
    const float depth = INITIAL_CAMERA_DISTANCE;
    // projection[1][1] is the cotangent of half the vertical field of view, so 2 * depth /
    // projection[1][1] is the height seen at that depth, and dividing by the window height gives
    // one pixel's share.
    const float units_per_pixel = 2.0f * depth / (projection[1][1] * WINDOW_HEIGHT);
    // The mesh has radius sphere_radius at scale 1, so this scale makes the drawn radius 3 pixels
    // and leaves a gap of 2 between neighbours.
    const float scale = 3.0f * units_per_pixel / sphere_radius;
    std::vector<point_instance_t> points;
    int32_t i = 0;
    // Centres start half a step inside the window's edge: at 800x600 that is 100 columns by 75
    // rows, 7500 records, the first 396 pixels left of the middle.
    for (int y = 4; y < WINDOW_HEIGHT; y += 8)
        for (int x = 4; x < WINDOW_WIDTH; x += 8, ++i) {
            // Eye space looks down negative z, hence -depth; to_world then takes the centre back
            // to the world space that records are given in.
            const glm::vec3 eye((x - WINDOW_WIDTH / 2.0f) * units_per_pixel,
                                (y - WINDOW_HEIGHT / 2.0f) * units_per_pixel, -depth);
            points.push_back(point_instance_t{glm::vec3(to_world * glm::vec4(eye, 1.0f)), scale,
                                              scene_colour(i, 1.0f)});
        }
    return points;
}

// A 100^3 lattice of spheres of radius 8, spacing 16, round the orbit centre.
std::vector<point_instance_t> million(float sphere_radius) {
    const glm::vec3 centre(static_cast<float>(SKYVANE_VIEW_CENTRE_X),
                           static_cast<float>(SKYVANE_VIEW_CENTRE_Y),
                           static_cast<float>(SKYVANE_VIEW_CENTRE_Z));
    std::vector<point_instance_t> points;
    points.reserve(1000000);
    int32_t i = 0;
    // 49.5 is the middle of 0 to 99, so the centres run from -792 to +792 round the orbit centre
    // on each axis. Dividing 8 by the mesh's radius makes neighbouring spheres just touch.
    for (int z = 0; z < 100; ++z)
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x, ++i)
                points.push_back(point_instance_t{centre + (glm::vec3(x, y, z) - 49.5f) * 16.0f,
                                                  8.0f / sphere_radius, scene_colour(i, 1.0f)});
    return points;
}

// Seconds from the clear until the swap and the event poll return, so any wait in the swap counts
// too. The draw leaves its groups in draw.scratch, where measure reads the counts afterwards.
double draw_once(const std::vector<point_instance_t>& points, const frame_view_t& view,
                 const point_draw_t& draw) {
    const double begin = steady_seconds();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_point_instances(points, view, draw);
    glfwSwapBuffers(render_state.target.window);
    glfwPollEvents();
    return steady_seconds() - begin;
}

// Adds two rows per scene: whole frames through draw_once, then the CPU steps run again by
// themselves on the same records and scratch.
void measure(const config_t& config, table_t& table, const std::string& subject,
             const std::vector<point_instance_t>& points, const frame_view_t& view,
             const point_draw_t& draw) {
    std::fprintf(stderr, "bench: draw path, %s\n", subject.c_str());
    // Two untimed frames keep one-time costs, such as the rasterizer compiling shader variants,
    // out of the figures.
    for (int warm = 0; warm < 2; ++warm)
        draw_once(points, view, draw);
    const std::vector<double> frames =
        time_frames(config, [&] { return draw_once(points, view, draw); });
    // These counts are those of the last timed frame; they are read before the loop below groups
    // the points again into the same scratch.
    draw_scratch_t& scratch = draw.scratch;
    row_t row = timing_row(
        SECTION, subject, frames,
        format_count(static_cast<double>(scratch.sorted.sprites())) + " sprites, " +
            format_count(static_cast<double>(scratch.sorted.quads())) + " quads and " +
            format_count(static_cast<double>(scratch.sorted.mesh_count())) + " meshes drawn of " +
            format_count(static_cast<double>(points.size())) + " records");
    // The rate comes from the mean, not the median: a mean of 20 ms gives 50 fps, and a few slow
    // frames pull it down.
    row.rate = format_rate(1.0 / summarize(frames).mean, "fps");
    table.rows.push_back(row);

    // The CPU's share: the choice of paths, the culling and the grouping.
    const point_view_t placing = point_view_of(view, draw);
    std::vector<double> cpu;
    for (uint64_t i = 0; i < config.min_frames; ++i) {
        const double start = steady_seconds();
        // The order matters: culling works on what placing wrote to scratch.placed, and grouping
        // reads the result.
        place_points(placing, points, scratch.placed, scratch.pool);
        const double placed = steady_seconds();
        cull_hidden_points(placing, scratch.placed, scratch.occlusion, scratch.pool);
        const double culled = steady_seconds();
        group_points(points, scratch.placed, scratch.sorted, scratch.pool);
        cpu.push_back(steady_seconds() - start);
        // Only the first round prints its split, and its sample is already stored, so the printing
        // is not timed.
        if (i == 0)
            std::fprintf(stderr, "bench:   place %.2f ms, cull %.2f ms, group %.2f ms\n",
                         (placed - start) * 1e3, (culled - placed) * 1e3,
                         (steady_seconds() - culled) * 1e3);
    }
    table.rows.push_back(
        timing_row(SECTION, subject + ": place, cull and group", cpu,
                   format_count(static_cast<double>(pool_threads(scratch.pool))) + " threads"));
}

// How long a frame goes on once it is abandoned (as stop does) 150 ms after
// it began.
void measure_abandon(table_t& table, const std::string& subject,
                     const std::vector<point_instance_t>& points, frame_view_t view,
                     const point_draw_t& draw) {
    // The view is a copy, so the pointer to this local flag never reaches the caller's view.
    std::atomic<bool> abandon{false};
    view.abandon = &abandon;
    std::vector<double> after;
    for (int i = 0; i < 5; ++i) {
        // Cleared before the thread starts; otherwise each frame after the first would begin
        // already abandoned.
        abandon = false;
        double asked = 0.0;
        std::thread asker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            // The time is taken before the flag is raised, so the frame cannot react earlier than
            // the moment it is measured from.
            asked = steady_seconds();
            abandon = true;
        });
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_point_instances(points, view, draw);
        // Waits until GL has completed the submitted commands, so the figure covers queued drawing
        // and not just the return of the call.
        glFinish();
        const double done = steady_seconds();
        // asked is a plain double written by the other thread; joining first makes reading it
        // below well defined.
        asker.join();
        // A frame done at 170 ms counts as 20 ms; one done at 120 ms, before the request, would
        // give -30 and counts as 0.
        after.push_back(std::max(done - asked, 0.0));
    }
    table.rows.push_back(timing_row(SECTION, subject + ": the frame's end once abandoned", after,
                                    "abandoned 150 ms after it began, as stop does"));
}

} // namespace

void bench_draw_scenes(const config_t& config, table_t& table) {
    // The mesh is loaded here only if no earlier frame did so, as when the frame levels are empty.
    // A current GL context is needed, which bench_frames_alone sets up first.
    if (render_state.point_body.vao == 0 &&
        load_body(render_state.point_body, MESH_PATH) != body_load_t::loaded) {
        table.errors.push_back("the draw path's mesh could not be loaded");
        return;
    }
    const frame_view_t view = frame_view_of(render_state, nullptr);
    // The library's bodies in its window, and storage of the draw's own.
    draw_scratch_t scratch;
    const point_draw_t draw{render_state.point_body, render_state.sprite_body, scratch};
    const float radius = render_state.point_body.radius;
    const int32_t full = config.draw_points;
    measure(config, table, "dense lattice, " + format_count(full) + " records",
            lattice(full, 1.0f, 1.0f), view, draw);
    measure(config, table, "no point covers another", spread(view.view, view.projection, radius),
            view, draw);
    if (config.draw_large) {
        measure(config, table, "dense lattice at scale 30", lattice(full, 30.0f, 1.0f), view, draw);
        const std::vector<point_instance_t> fading = lattice(full, 30.0f, 0.5f);
        measure(config, table, "dense lattice at scale 30, alpha 0.5", fading, view, draw);
        measure_abandon(table, "dense lattice at scale 30, alpha 0.5", fading, view, draw);
    }
    if (config.draw_million)
        measure(config, table, "1,000,000 records, lattice of 100^3", million(radius), view, draw);
    // All scenes share this one pool, so it is stopped after the last of them and before scratch
    // goes out of scope.
    stop_work_pool(scratch.pool);
}
