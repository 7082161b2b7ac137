/*
 * Measures the library with its own render thread running, at each distinct point count the
 * configuration names. For each level bench_live starts the library, builds the scene and waits
 * until it is drawn, then records undisturbed frames before the host touches any point. Levels
 * meant for it go on to the busy-host, point and array calls, and the create/clear pairs come last
 * because they may remove points from the scene. Each level ends with a full stop, so the next one
 * starts afresh.
 */
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "skyvane/host/points.h"
#include "stages.h"
#include "stats.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string points_label(int32_t live) {
    return format_count(live) + " points";
}

// The render thread's frames while the host leaves the table alone; returns
// the median frame time.
double measure_quiet_frames(const config_t& config, table_t& table, int32_t live) {
    double seconds = 0.0;
    const std::vector<presented_frame_t> frames = watch_frames(config, seconds);

    std::vector<double> swaps;
    std::vector<double> walks;
    std::vector<double> waits;
    for (const presented_frame_t& frame : frames) {
        swaps.push_back(frame.swap_end - frame.swap_begin);
        // Frames that did not take the lock are left out of the walk and wait samples, so these
        // counts can be lower than the swap count and no empty entries pull the medians down.
        if (frame.locked) {
            walks.push_back(frame.lock_held);
            waits.push_back(frame.lock_wait);
        }
    }
    const summary_t interval = summarize(frame_intervals(frames));
    const summary_t swap = summarize(swaps);
    const summary_t walk = summarize(walks);
    const summary_t wait = summarize(waits);
    const std::string section = "frames: library render thread";
    const std::string label = points_label(live);
    table.rows.push_back(row_t{section, label + ", frame", format_count(interval.count),
                               format_rate(frames_per_second(frames), "fps"),
                               format_seconds(interval.p50), format_seconds(interval.p99),
                               format_seconds(interval.max), "swap to swap"});
    table.rows.push_back(row_t{section, label + ", lock held (walk + copy)",
                               format_count(walk.count), "", format_seconds(walk.p50),
                               format_seconds(walk.p99), format_seconds(walk.max),
                               "lock to release"});
    table.rows.push_back(row_t{section, label + ", frame's wait for the lock",
                               format_count(wait.count), "", format_seconds(wait.p50),
                               format_seconds(wait.p99), format_seconds(wait.max), "quiet host"});
    table.rows.push_back(row_t{section, label + ", glfwSwapBuffers", format_count(swap.count), "",
                               format_seconds(swap.p50), format_seconds(swap.p99),
                               format_seconds(swap.max), ""});
    // The caller scales its measuring time by this median, which a single stalled frame hardly
    // moves.
    return interval.p50;
}

bool contains(const std::vector<int32_t>& levels, int32_t live) {
    return std::find(levels.begin(), levels.end(), live) != levels.end();
}

} // namespace

void bench_live(const config_t& config, table_t& table) {
    std::vector<int32_t> levels = config.op_levels;
    levels.insert(levels.end(), config.frame_levels.begin(), config.frame_levels.end());
    levels.push_back(config.busy_points);
    std::sort(levels.begin(), levels.end());
    // unique drops only neighbouring duplicates, hence the sort. Levels {0, 1000} and {1000, 5000}
    // with 1000 busy points become 0, 1000, 5000, so a shared count is started once and serves
    // every measurement that wants it.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    for (const int32_t live : levels) {
        std::fprintf(stderr, "bench: render thread over %d points\n", live);
        if (!start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
            table.errors.push_back("start failed");
            return;
        }
        const std::vector<uint64_t> slots = create_scene(live);
        if (!wait_until_drawn(120.0) || !wait_for_frames(2, 60.0)) {
            table.errors.push_back("the render thread drew no frame over " + points_label(live));
            stop_fully();
            return;
        }

        const double frame = measure_quiet_frames(config, table, live);
        if (live == config.busy_points)
            bench_busy_host(config, table, slots);
        if (contains(config.op_levels, live)) {
            // Each measurement spans a few frames, long walks included.
            const double seconds = std::max(config.op_seconds, 2.5 * frame);
            for (const int threads : config.thread_counts)
                bench_point_ops(seconds, table, slots, live, threads);
            if (!slots.empty())
                bench_array_calls(seconds, table, slots);
            // The create/clear pairs need one free slot per thread.
            const int most =
                *std::max_element(config.thread_counts.begin(), config.thread_counts.end());
            // How many points must go so that the largest thread count finds enough free slots. At
            // 3 below capacity with 8 threads, 5 are cleared from the end of the scene, leaving 8
            // free; at 20 below, the sum is negative and none are.
            const int32_t spare = std::max<int32_t>(0, live + most - POINT_CAPACITY);
            for (int32_t i = 0; i < spare; ++i)
                clear_point(slots[slots.size() - 1 - static_cast<size_t>(i)]);
            // The count passed on is what remains after the clearing, not the level's original
            // one.
            for (const int threads : config.thread_counts)
                bench_create_clear(seconds, table, live - spare, threads);
        }
        stop_fully();
    }
}
