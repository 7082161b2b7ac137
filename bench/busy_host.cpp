// The benchmark of frames while host threads keep moving every point.
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "stages.h"
#include "stats.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

// Length of one simulated host tick, about 16.7 ms. every_tick uses it both to set its wake-up
// times and to turn busy_seconds into a number of ticks, so 3 s gives about 180 of them.
constexpr double TICK_SECONDS = 1.0 / 60.0;

// Builds one row from the frames of one scenario. The count and the three times describe frames,
// while the rate column holds the host's calls per second; the frame rate goes into the note
// instead.
void add_row(table_t& table, const std::string& subject,
             const std::vector<presented_frame_t>& frames, double calls_per_second,
             const std::string& extra) {
    const lost_frames_t lost = lost_frames(frames);
    const summary_t interval = summarize(frame_intervals(frames));
    std::vector<double> waits;
    // Frames without `locked` are left out, so the p99 and the maximum below describe locked
    // frames alone.
    for (const presented_frame_t& frame : frames)
        if (frame.locked)
            waits.push_back(frame.lock_wait);
    const summary_t wait = summarize(waits);
    // With no frames at all the share is 0 instead of a division by zero; 3 frames of 200 give
    // 0.015.
    const auto share = [&](uint64_t part) {
        return format_percent(lost.frames ? static_cast<double>(part) / lost.frames : 0);
    };
    std::string note =
        share(lost.empty) + " of frames without points (" + format_percent(lost.blank_share) +
        " of the time), " + share(lost.reused) + " from an old walk, longest run without points " +
        std::to_string(lost.longest_run) + " frames (" + format_seconds(lost.longest_gap) +
        " between frames with points); " + format_rate(frames_per_second(frames), "fps") +
        "; the frame's wait for the lock p99 " + format_seconds(wait.p99) + ", max " +
        format_seconds(wait.max);
    if (!extra.empty())
        note += "; " + extra;
    table.rows.push_back(row_t{"frames lost to a busy host", subject, format_count(lost.frames),
                               format_rate(calls_per_second, "calls/s"),
                               format_seconds(interval.p50), format_seconds(interval.p99),
                               format_seconds(interval.max), note});
}

// Host threads calling update_point back to back, each over its own share of
// the points.
void stream(const config_t& config, table_t& table, const std::vector<uint64_t>& slots,
            int threads) {
    std::atomic<bool> done{false};
    // Each thread counts in its own `made` and adds the sum here once at its end, so the counting
    // adds no contention to the calls being measured.
    std::atomic<uint64_t> calls{0};
    std::vector<std::thread> pool;
    const uint64_t begin = frames_presented();
    const double start = steady_seconds();
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            uint64_t made = 0;
            // Thread t begins at slot t and steps by the number of threads: with 4 threads over
            // 10000 slots, thread 1 visits 1, 5, up to 9997 and wraps to 1. The shares stay apart
            // when the slot count is a multiple of the thread count. The first index is not
            // wrapped, so there must be at least as many slots as threads.
            for (size_t i = static_cast<size_t>(t); !done.load(std::memory_order_relaxed);
                 i = (i + static_cast<size_t>(threads)) % slots.size(), ++made) {
                const glm::vec3 p = scene_position(static_cast<int32_t>(i));
                // The low three bits of the count lift the point by 0 to 7 units, so successive
                // calls move it without letting it drift away.
                update_point(slots[i], p.x, p.y + static_cast<float>(made & 7), p.z);
            }
            calls += made;
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(config.busy_seconds));
    done = true;
    for (std::thread& thread : pool)
        thread.join();
    // Taken after the joins, so the time covers the last calls too and matches the calls counted.
    const double seconds = steady_seconds() - start;
    const std::vector<presented_frame_t> frames = frames_between(begin, frames_presented());
    add_row(table,
            std::to_string(threads) + (threads == 1 ? " thread" : " threads") +
                " streaming update_point, " + format_count(static_cast<double>(slots.size())) +
                " live",
            frames, static_cast<double>(calls.load()) / seconds, "");
}

// One host thread that moves every point once per 1/60 s tick, as a host
// with its own 60 Hz simulation would.
void every_tick(const config_t& config, table_t& table, const std::vector<uint64_t>& slots) {
    const uint64_t begin = frames_presented();
    const double start = steady_seconds();
    std::vector<double> bursts;
    uint64_t calls = 0;
    // The loop ends after a fixed number of ticks, not at a point in time, so bursts longer than a
    // tick stretch the run; the rate below therefore divides by the measured seconds.
    for (int tick = 0; tick * TICK_SECONDS < config.busy_seconds; ++tick) {
        const double tick_begin = steady_seconds();
        for (size_t i = 0; i < slots.size(); ++i) {
            const glm::vec3 p = scene_position(static_cast<int32_t>(i));
            update_point(slots[i], p.x, p.y + static_cast<float>(tick & 7), p.z);
        }
        calls += slots.size();
        bursts.push_back(steady_seconds() - tick_begin);
        // The target comes from the start of the run, so small oversleeps do not add up. After a
        // burst of 20 ms in tick 0 the difference is about -3.3 ms, sleep_for returns at once, and
        // tick 1 still aims at 33.3 ms.
        const double next = start + (tick + 1) * TICK_SECONDS;
        std::this_thread::sleep_for(std::chrono::duration<double>(next - steady_seconds()));
    }
    const double seconds = steady_seconds() - start;
    const std::vector<presented_frame_t> frames = frames_between(begin, frames_presented());
    const summary_t burst = summarize(bursts);
    add_row(table,
            "1 thread moving all " + format_count(static_cast<double>(slots.size())) +
                " points at 60 Hz",
            frames, static_cast<double>(calls) / seconds,
            "a tick's burst takes " + format_seconds(burst.p50) + " (p99 " +
                format_seconds(burst.p99) + ")");
}

} // namespace

void bench_busy_host(const config_t& config, table_t& table, const std::vector<uint64_t>& slots) {
    // Stream takes its index modulo the number of slots, which must not be zero.
    if (slots.empty())
        return;
    for (const int threads : config.thread_counts)
        stream(config, table, slots, threads);
    every_tick(config, table, slots);
}
