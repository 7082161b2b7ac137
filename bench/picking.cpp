// What picking costs: one pick of a cursor position against every record of
// a table, and the frames the render thread presents with the cursor off
// the window and over the points.
#include "probe.h"
#include "scene.h"
#include "stages.h"
#include "stats.h"

#include "body/body.h"
#include "body/mesh.h"
#include "body/pick.h"
#include "camera/camera.h"
#include "cull/point_path.h"
#include "skyvane.h"
#include "skyvane/render/asset_files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

const char* SECTION = "picking, 800x600";

// llvmpipe's largest point size less the sprites' margin: where the frame
// hands points over to the mesh.
constexpr float LARGEST_SPRITE = 253.0f;

void pick_alone(const config_t& config, table_t& table, int32_t live) {
    mesh_t mesh{};
    if (!get_cached_mesh(MESH_PATH, mesh)) {
        table.errors.push_back("picking: no mesh to pick against");
        return;
    }
    std::vector<point_instance_t> records;
    for (int32_t i = 0; i < live; ++i)
        records.push_back(point_instance_t{scene_position(i), 1.0f, glm::vec4(1.0f)});
    const frame_view_t view{
        initial_camera().view(),
        projection_params_t(WINDOW_WIDTH, WINDOW_HEIGHT, PROJECTION_FOV_DEGREES).projection(),
        glm::ivec2(WINDOW_WIDTH, WINDOW_HEIGHT),
        0,
        0,
        0,
        nullptr};
    // Placed as the draw places them; no draw runs here, so none is culled.
    const point_view_t placed_in = make_point_view(
        view.view, view.projection, glm::vec2(view.window), mesh_radius(mesh), LARGEST_SPRITE);
    std::vector<placed_point_t> placed;
    work_pool_t pool;
    place_points(placed_in, records, placed, pool);
    const pick_scene_t scene = drawn_scene(view, placed_in, mesh);
    struct cursor_case_t {
        const char* where;
        glm::vec2 at;
    };
    for (const cursor_case_t& c : {cursor_case_t{"on the points", {400.5f, 300.5f}},
                                   cursor_case_t{"on empty space", {5.5f, 5.5f}}}) {
        std::vector<double> picks;
        int32_t found = -1;
        const double begin = steady_seconds();
        while (picks.size() < config.min_frames ||
               steady_seconds() - begin < config.min_frame_seconds) {
            const double before = steady_seconds();
            found = pick_record(scene, records, placed, c.at);
            picks.push_back(steady_seconds() - before);
        }
        table.rows.push_back(
            timing_row(SECTION, format_count(live) + " points: one pick, cursor " + c.where, picks,
                       "pick_record on the render thread's records; " +
                           (found < 0 ? std::string("nothing found")
                                      : "found record " + std::to_string(found))));
    }
}

int xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

row_t frames_row(const std::string& subject, const std::vector<presented_frame_t>& frames,
                 const std::string& note) {
    row_t row = timing_row(SECTION, subject, frame_intervals(frames), note);
    row.rate = format_rate(frames_per_second(frames), "fps");
    return row;
}

void presented_with_cursor(const config_t& config, table_t& table, int32_t live) {
    if (!start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        table.errors.push_back("picking: start failed");
        return;
    }
    create_scene(live);
    if (!wait_until_drawn(120.0) || !wait_for_frames(2, 60.0)) {
        table.errors.push_back("picking: the render thread drew no frame");
        stop_fully();
        return;
    }
    const std::string label = format_count(live) + " points, ";
    // Away and over in turn, twice, so the load of the machine shows as the
    // difference between the two rounds of each.
    for (int round = 1; round <= 2; ++round) {
        const std::string of_round = " (round " + std::to_string(round) + ")";
        double seconds = 0.0;
        xdotool("mousemove 1010 750");
        wait_for_frames(2, 60.0);
        table.rows.push_back(frames_row(label + "cursor off the window" + of_round,
                                        watch_frames(config, seconds),
                                        "frames presented; no pick"));
        xdotool("search --name '^Skyvane$' mousemove --window %1 400 300");
        // A small table leaves the middle of the view empty: then the row
        // says so, after a short wait.
        wait_for_frames(2, 60.0);
        const double deadline = steady_seconds() + 1.0;
        while (hovered_point(nullptr) == SKYVANE_NO_SLOT && steady_seconds() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const uint64_t hovered = hovered_point(nullptr);
        table.rows.push_back(
            frames_row(label + "cursor on the points" + of_round, watch_frames(config, seconds),
                       "frames presented; each picks and outlines slot " +
                           (hovered == SKYVANE_NO_SLOT ? std::string("(none found)")
                                                       : std::to_string(hovered))));
    }
    stop_fully();
}

} // namespace

void bench_picking(const config_t& config, table_t& table) {
    std::fprintf(stderr, "bench: picking\n");
    const int32_t live = config.frame_levels.back();
    pick_alone(config, table, live);
    presented_with_cursor(config, table, live);
}
