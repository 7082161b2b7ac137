// The benchmark of point sizes that fit the data: a cloud in a unit cube,
// which spheres of the default 20 world units would fill the window with,
// shown at sizes relative to the scene and on screen.
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "stages.h"
#include "stats.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* SECTION = "point sizes, a unit-cube cloud, 800x600";

std::vector<float> unit_cube(int32_t count) {
    std::mt19937 random(20261221);
    std::vector<float> xyz(3 * static_cast<size_t>(count));
    for (float& v : xyz)
        v = static_cast<float>(random()) / 4294967296.0f;
    return xyz;
}

// When the first frame presented since `before` whose walk began after
// `after` and drew `count` points ended, or 0 once `timeout` seconds pass.
double first_full_frame(uint64_t before, double after, uint64_t count, double timeout) {
    const double deadline = steady_seconds() + timeout;
    while (steady_seconds() < deadline) {
        for (const presented_frame_t& frame : frames_between(before, frames_presented()))
            if (frame.locked && frame.first_taken > after && frame.drawn == count)
                return frame.swap_end;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0.0;
}

// One run's figures: from create_points to the first frame presented that
// drew every point in the fitted view (0 when none came in time), and when
// asked the frames of the second after.
struct sized_run_t {
    double first_full;
    std::vector<double> intervals;
};

bool time_sized_run(const std::vector<float>& xyz, double timeout, bool frames_after,
                    sized_run_t& run) {
    const auto count = static_cast<uint64_t>(xyz.size() / 3);
    if (!start(WINDOW_WIDTH, WINDOW_HEIGHT))
        return false;
    while (view_state() == SKYVANE_VIEW_OPENING)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (view_state() != SKYVANE_VIEW_OPEN || !wait_for_frames(2, 60.0))
        return false;
    std::vector<uint64_t> slots(count);
    const uint64_t before = frames_presented();
    const double created = steady_seconds();
    create_points(xyz.data(), count, slots.data());
    const double fitted = steady_seconds();
    fit_view();
    // A walk begun after fit_view was asked is of a frame that applied it.
    const double shown = first_full_frame(before, fitted, count, timeout);
    run.first_full = shown > 0.0 ? shown - created : 0.0;
    if (shown > 0.0 && frames_after) {
        const uint64_t after = frames_presented();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        wait_for_frames(2, timeout);
        run.intervals = frame_intervals(frames_between(after, frames_presented()));
    }
    return true;
}

} // namespace

void bench_point_sizes(const config_t& config, table_t& table) {
    std::fprintf(stderr, "bench: point sizes\n");
    const std::vector<float> xyz = unit_cube(config.sized_points);
    const std::string points = format_count(config.sized_points) + " points";
    struct size_case_t {
        const char* name;
        float size;
        int32_t unit;
        // The default's frames take many seconds each, a minute or more on
        // two cores: one run shows what it costs, if it shows in a minute.
        bool the_default;
    };
    const size_case_t cases[] = {{"20 world units (the default)", 20.0f, SKYVANE_SIZE_WORLD, true},
                                 {"0.005 of the scene", 0.005f, SKYVANE_SIZE_SCENE, false},
                                 {"4 pixels", 4.0f, SKYVANE_SIZE_PIXELS, false}};
    const uint64_t capacity_before = capacity();
    set_capacity(std::max<uint64_t>(capacity_before, static_cast<uint64_t>(config.sized_points)));
    for (const size_case_t& c : cases) {
        set_point_size(c.size, c.unit);
        std::vector<double> first;
        std::vector<double> intervals;
        int late = 0;
        for (int i = 0; i < (c.the_default ? 1 : config.sized_runs); ++i) {
            sized_run_t run;
            if (!time_sized_run(xyz, c.the_default ? 60.0 : 120.0, !c.the_default, run))
                table.errors.push_back(std::string("the view did not open at ") + c.name);
            else if (run.first_full > 0.0)
                first.push_back(run.first_full);
            else if (c.the_default)
                ++late;
            else
                table.errors.push_back(std::string("no frame showed every point at ") + c.name);
            intervals.insert(intervals.end(), run.intervals.begin(), run.intervals.end());
            stop_fully();
        }
        table.rows.push_back(timing_row(
            SECTION, points + " at " + c.name + ": create_points and fit_view -> first full frame",
            first, late > 0 ? "none within 60 s" : "each run started afresh"));
        if (!c.the_default)
            table.rows.push_back(
                timing_row(SECTION, points + " at " + c.name + ": frame interval", intervals,
                           "from the first full frame on, for a second and two frames at least"));
    }
    set_point_size(20.0f, SKYVANE_SIZE_WORLD);
    set_capacity(capacity_before);
}
