/*
 * Measures how steadily the render thread presents frames over a live scene. For each configured
 * point count it starts the library, creates the lattice points and waits until a frame has drawn
 * them all, then watches the same points twice: at rest, and while a second thread keeps moving
 * them. Both watches produce the same record of frames, which is boiled down to one table row
 * each. A level ends by stopping the library so that the next can start it again; a failed start
 * or a missing first frame ends the benchmark with an error.
 */
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "stages.h"
#include "stats.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

const char* SECTION = "frames presented with points, 800x600";

// The frames presented over a while, and how many of them drew every live point.
struct presented_t {
    std::vector<presented_frame_t> frames;
    uint64_t with_all; // frames whose draw was handed every live point
    double seconds;
};

presented_t watch_presented(const config_t& config, size_t live) {
    presented_t presented{{}, 0, 0.0};
    presented.frames = watch_frames(config, presented.seconds);
    // Testing drew as well keeps a frame that never called the draw, whose drawn is 0, from
    // counting when live is 0.
    for (const presented_frame_t& frame : presented.frames)
        presented.with_all += frame.drew && frame.drawn == live;
    return presented;
}

void add_row(table_t& table, const std::string& subject, const presented_t& presented,
             const std::string& extra) {
    const summary_t interval = summarize(frame_intervals(presented.frames));
    // Frames that drew without the lock have a hold of 0, which would pull the percentiles down,
    // so they are left out.
    std::vector<double> holds;
    for (const presented_frame_t& frame : presented.frames)
        if (frame.locked)
            holds.push_back(frame.lock_held);
    const summary_t hold = summarize(holds);
    // Frames that drew every point, per second of the frames' own span.
    const double span = presented.frames.size() > 1
                            ? presented.frames.back().swap_end - presented.frames.front().swap_end
                            : 0.0;
    // 90 full frames over a span of 2 s give 45 fps; fewer than two frames have no span, and give
    // 0 instead of a division by zero.
    const double rate = span > 0 ? static_cast<double>(presented.with_all) / span : 0.0;
    std::string note = format_count(static_cast<double>(presented.with_all)) + " of " +
                       format_count(static_cast<double>(presented.frames.size())) +
                       " frames drew every live point; lock held p50 " + format_seconds(hold.p50) +
                       ", max " + format_seconds(hold.max);
    if (!extra.empty())
        note += "; " + extra;
    table.rows.push_back(row_t{SECTION, subject, format_count(interval.count),
                               format_rate(rate, "fps"), format_seconds(interval.p50),
                               format_seconds(interval.p99), format_seconds(interval.max), note});
}

// A host thread that moves every live point once per tick, as fast as it
// can: each tick sends every point a little way off its place and back.
presented_t watch_moving_host(const config_t& config, const std::vector<uint64_t>& slots,
                              double& ticks_per_second) {
    std::atomic<bool> done{false};
    // A plain integer is enough: the host thread alone writes it, and it is read after the join.
    uint64_t ticks = 0;
    const double start = steady_seconds();
    std::thread host([&] {
        for (; !done.load(std::memory_order_relaxed); ++ticks) {
            // Even ticks put the points at their places and odd ones 10 units along x, a quarter
            // of the lattice spacing, so they never drift away.
            const float offset = static_cast<float>(ticks & 1) * 10.0f;
            for (size_t i = 0; i < slots.size(); ++i) {
                const glm::vec3 p = scene_position(static_cast<int32_t>(i));
                update_point(slots[i], p.x + offset, p.y, p.z);
            }
        }
    });
    const presented_t presented = watch_presented(config, slots.size());
    done = true;
    host.join();
    ticks_per_second = static_cast<double>(ticks) / (steady_seconds() - start);
    return presented;
}

} // namespace

void bench_presented(const config_t& config, table_t& table) {
    for (const int32_t live : config.presented_levels) {
        std::fprintf(stderr, "bench: frames presented with %d points\n", live);
        if (!start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
            table.errors.push_back("start failed");
            return;
        }
        const std::vector<uint64_t> slots = create_scene(live);
        if (!wait_until_drawn(120.0) || !wait_for_frames(2, 60.0)) {
            table.errors.push_back("the render thread drew no frame over " + format_count(live) +
                                   " points");
            stop_fully();
            return;
        }
        const std::string label = format_count(live) + " points";
        add_row(table, label + ", static table", watch_presented(config, slots.size()), "");
        double ticks_per_second = 0;
        // Kept out of the add_row call below, whose arguments may be evaluated in any order:
        // ticks_per_second must be written before the note reads it.
        const presented_t moving = watch_moving_host(config, slots, ticks_per_second);
        add_row(table, label + ", a host moving every point", moving,
                "the host moved every point " + format_rate(ticks_per_second, "times/s"));
        stop_fully();
    }
}
