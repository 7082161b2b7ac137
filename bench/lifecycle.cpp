// The benchmark of a run's start, its first frames and its memory.
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "skyvane/host/points.h"
#include "stages.h"
#include "stats.h"
#include "support/resident.h"

#include <cstdio>
#include <string>
#include <thread>

namespace {

const char* SECTION = "start, stop and memory";

// The times one run took to show itself, counted from the call of start.
struct first_frames_t {
    double presented; // the start-up's black frame
    double looped;    // the frame loop's first frame
    double drawn;     // the first frame that drew the points after they were made
};

// Starts the library, creates `points` points straight away and waits for the
// frame that draws them; false when no such frame comes.
bool timed_start(int32_t points, first_frames_t& first) {
    const uint64_t before = frames_presented();
    const double called = steady_seconds();
    if (!start(WINDOW_WIDTH, WINDOW_HEIGHT))
        return false;
    create_scene(points);
    const double created = steady_seconds();
    if (!wait_until_drawn(20.0) || !wait_for_frames(2, 20.0))
        return false;
    const std::vector<presented_frame_t> frames = frames_between(before, frames_presented());
    first = first_frames_t{frames[0].swap_end - called, frames[1].swap_end - called, 0};
    for (const presented_frame_t& frame : frames)
        if (frame.locked && frame.lock_taken > created &&
            frame.drawn == static_cast<uint64_t>(points)) {
            first.drawn = frame.swap_end - called;
            break;
        }
    return first.drawn > 0;
}

row_t memory_row(const std::string& subject, double bytes, const std::string& note) {
    return row_t{SECTION, subject, "", "", "", "", "", format_bytes(bytes) + note};
}

} // namespace

void bench_lifecycle(const config_t& config, table_t& table, double resident_at_load) {
    std::fprintf(stderr, "bench: start and stop\n");
    table.rows.push_back(memory_row("resident memory after load", resident_at_load, ""));
    table.rows.push_back(memory_row("point table", POINT_CAPACITY * sizeof(point_t),
                                    " (" + std::to_string(POINT_CAPACITY) + " slots of " +
                                        std::to_string(sizeof(point_t)) +
                                        " B); start allocates it and touches every slot"));

    // The first run of the process also loads the GL driver and parses the mesh.
    first_frames_t first{};
    if (!timed_start(0, first)) {
        table.errors.push_back("the first start drew no frame");
        stop_fully();
        return;
    }
    table.rows.push_back(timing_row(SECTION, "first start of the process -> first frame presented",
                                    {first.presented}, "the start-up's black frame"));
    table.rows.push_back(
        timing_row(SECTION, "first start of the process -> first loop frame", {first.looped}, ""));
    table.rows.push_back(memory_row("resident memory, running, 0 points", resident_bytes(), ""));

    // The first point drawn also brings the rasterizer's compiled shaders,
    // which no later point adds to.
    create_scene(1);
    wait_until_drawn(120.0);
    wait_for_frames(2, 120.0);
    const double resident_one = resident_bytes();
    table.rows.push_back(memory_row("resident memory, running, 1 point drawn", resident_one, ""));

    create_scene(config.memory_points - 1, 1);
    wait_until_drawn(120.0);
    wait_for_frames(2, 120.0);
    const double resident_full = resident_bytes();
    const double per_point =
        (resident_full - resident_one) / static_cast<double>(config.memory_points - 1);
    table.rows.push_back(memory_row("resident memory, running, " +
                                        format_count(config.memory_points) + " points drawn",
                                    resident_full, " (" + format_bytes(per_point) + " per point)"));
    const stop_result_t full_stop = stop_fully();
    table.rows.push_back(timing_row(
        SECTION, "stop with " + format_count(config.memory_points) + " points", {full_stop.seconds},
        std::to_string(full_stop.calls) + " call(s) of stop until it returned true"));

    std::vector<double> presented;
    std::vector<double> looped;
    std::vector<double> drawn;
    std::vector<double> stops;
    int repeated_stops = 0;
    int failed_starts = 0;
    for (int cycle = 0; cycle < config.cycles; ++cycle) {
        // A render thread whose set-up failed has printed why and ended;
        // the cycle still needs its stop.
        const bool shown = timed_start(config.cycle_points, first);
        if (shown) {
            presented.push_back(first.presented);
            looped.push_back(first.looped);
            drawn.push_back(first.drawn);
        } else {
            std::fprintf(stderr, "bench: cycle %d drew no frame\n", cycle);
            ++failed_starts;
        }
        const stop_result_t stopped = stop_fully();
        if (shown)
            stops.push_back(stopped.seconds);
        repeated_stops += stopped.calls > 1;
    }
    const std::string cycle_points = format_count(config.cycle_points) + " points";
    table.rows.push_back(timing_row(SECTION, "start -> first frame presented", presented,
                                    std::to_string(failed_starts) + " of " +
                                        std::to_string(config.cycles) + " starts showed no frame"));
    table.rows.push_back(timing_row(SECTION, "start -> first loop frame", looped, ""));
    table.rows.push_back(timing_row(SECTION, "start -> first frame with " + cycle_points, drawn,
                                    "points created right after start returns"));
    table.rows.push_back(
        timing_row(SECTION, "stop with " + cycle_points, stops,
                   std::to_string(repeated_stops) + " stop(s) needed a second call"));
    table.rows.push_back(memory_row("resident memory after " + std::to_string(config.cycles) +
                                        " more start/stop cycles",
                                    resident_bytes(), ", each with " + cycle_points));
}
