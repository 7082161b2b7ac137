// The benchmark of the single point calls' latency, from several threads.
#include "call_latency.h"
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "stages.h"
#include "stats.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The calls that work on an existing slot. Creating and clearing are timed apart, in
// bench_create_clear, because they come in pairs.
enum class op_t { update_point, set_color, set_lifetime, set_scale };

const char* name_of(op_t op) {
    switch (op) {
    case op_t::update_point:
        return "update_point";
    case op_t::set_color:
        return "set_color";
    case op_t::set_lifetime:
        return "set_lifetime";
    case op_t::set_scale:
        return "set_scale";
    }
    // Reached by no enumerator; it gives the function a value on every path.
    return "";
}

// Each thread's own latencies; merged when all have finished.
struct caller_t {
    histogram_t first;  // the measured call, or create_point
    histogram_t second; // clear_point after create_point
};

// Advances the caller's state and returns its upper 31 bits, so the result also fits an int32_t.
uint64_t next_random(uint64_t& state) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
}

// The scene index of the point a call names: a live one, or on an empty
// table one of the first thousand free slots.
int32_t pick_point(const std::vector<uint64_t>& slots, uint64_t& state) {
    const uint64_t r = next_random(state);
    return static_cast<int32_t>(r % (slots.empty() ? 1000 : slots.size()));
}

// One call on the point; moves stay within a few units of the scene position.
void call(op_t op, const std::vector<uint64_t>& slots, int32_t point, uint64_t r) {
    // Without live points the index itself serves as the slot number; otherwise it selects an
    // entry of slots.
    const uint64_t slot = slots.empty() ? static_cast<uint64_t>(point) : slots[point];
    // The lowest three bits give a whole number from 0 to 7, from which each case below derives a
    // value that varies between calls.
    const float small = static_cast<float>(r & 7);
    switch (op) {
    case op_t::update_point: {
        const glm::vec3 p = scene_position(point);
        update_point(slot, p.x, p.y + small, p.z);
        break;
    }
    case op_t::set_color:
        // Red runs from 0 to 0.875 while blue falls from 1 to 0.125.
        set_color(slot, small / 8.0f, 0.5f, 1.0f - small / 8.0f);
        break;
    case op_t::set_lifetime:
        set_lifetime(slot, 1e6f); // restarts the fade but keeps every point visible
        break;
    case op_t::set_scale:
        // The scale stays between 1 and about 0.89, so the points keep nearly their full size.
        set_scale(slot, 1.0f - small / 64.0f);
        break;
    }
}

// Runs `body(caller, random state, deadline)` on every thread at once; the
// body times its own calls until the deadline. Returns the seconds from the
// go to the last thread's end.
template <typename Body>
double run_callers(int threads, double seconds, std::vector<caller_t>& callers, Body body) {
    // Sized before any thread starts and not resized afterwards, so the reference each thread
    // holds to its own element stays valid and needs no lock.
    callers.assign(static_cast<size_t>(threads), caller_t{});
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // A multiple of the seed for each thread, so they do not all name the same points in
            // the same order.
            uint64_t state = 0x2545F4914F6CDD1Dull * static_cast<uint64_t>(t + 1);
            // Holds each thread until all have been created, so that the early ones do not run
            // without competition.
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            // Set after the go, so the time spent creating threads takes nothing from the measured
            // period.
            const uint64_t deadline = nanoseconds_now() + static_cast<uint64_t>(seconds * 1e9);
            body(callers[static_cast<size_t>(t)], state, deadline);
        });
    const double begin = steady_seconds();
    go.store(true, std::memory_order_release);
    for (std::thread& thread : pool)
        thread.join();
    // A little longer than the period asked for, because a call begun before the deadline is
    // allowed to finish. Rates are divided by this real time.
    return steady_seconds() - begin;
}

std::string case_label(const char* op, int32_t live, int threads) {
    return std::string(op) + ", " + std::to_string(threads) +
           (threads == 1 ? " thread, " : " threads, ") + format_count(live) + " live";
}

// Over an empty table every frame is without points.
std::string frames_note(uint64_t begin, uint64_t end, int32_t live) {
    // The two numbers are frames_presented readings from before and after the run, so the note
    // describes the frames of that period.
    const lost_frames_t lost = lost_frames(frames_between(begin, end));
    const std::string drawn = "frames: " + std::to_string(lost.frames) + " drawn";
    if (live == 0)
        return drawn;
    return drawn + ", " + std::to_string(lost.empty) + " without points, " +
           std::to_string(lost.reused) + " from an old walk";
}

// The rate is that of all threads together: four threads with 500000 calls each in 2 s give
// 1000000 calls/s. The percentiles are those of single calls.
row_t latency_row(const std::string& subject, const histogram_t& h, double seconds,
                  const std::string& note) {
    return row_t{"point calls under a drawing render thread",
                 subject,
                 format_count(static_cast<double>(h.count)),
                 format_rate(static_cast<double>(h.count) / seconds, "calls/s"),
                 format_seconds(percentile_seconds(h, 0.5)),
                 format_seconds(percentile_seconds(h, 0.99)),
                 format_seconds(static_cast<double>(h.max_ns) * 1e-9),
                 note};
}

} // namespace

// The slots decide which points are called; live serves only the label and the note, so the caller
// must pass a number that matches them.
void bench_point_ops(double seconds, table_t& table, const std::vector<uint64_t>& slots,
                     int32_t live, int threads) {
    for (const op_t op :
         {op_t::update_point, op_t::set_color, op_t::set_lifetime, op_t::set_scale}) {
        std::vector<caller_t> callers;
        const uint64_t frames_begin = frames_presented();
        const double elapsed = run_callers(
            threads, seconds, callers, [&](caller_t& caller, uint64_t& state, uint64_t deadline) {
                // The choice of point stays outside the timed span.
                for (uint64_t now = nanoseconds_now(); now < deadline;) {
                    const int32_t point = pick_point(slots, state);
                    const uint64_t before = nanoseconds_now();
                    // The state was advanced by pick_point just before, so its low bits differ
                    // from one call to the next.
                    call(op, slots, point, state);
                    now = nanoseconds_now();
                    record(caller.first, now - before);
                }
            });
        const std::string note = frames_note(frames_begin, frames_presented(), live);
        // Merged only after run_callers has joined its threads, so no histogram is still being
        // written.
        histogram_t all{};
        for (const caller_t& caller : callers)
            merge(all, caller.first);
        table.rows.push_back(
            latency_row(case_label(name_of(op), live, threads), all, elapsed, note));
    }
}

void bench_create_clear(double seconds, table_t& table, int32_t live, int threads) {
    std::vector<caller_t> callers;
    const uint64_t frames_begin = frames_presented();
    const double elapsed =
        run_callers(threads, seconds, callers, [&](caller_t& caller, uint64_t&, uint64_t deadline) {
            // The scene index just past the live points, so the new point takes the next place of
            // the scene. All threads use the same position.
            const glm::vec3 p = scene_position(live);
            for (uint64_t now = nanoseconds_now(); now < deadline;) {
                const uint64_t slot = create_point(p.x, p.y, p.z);
                const uint64_t created = nanoseconds_now();
                clear_point(slot);
                const uint64_t cleared = nanoseconds_now();
                record(caller.first, created - now);
                record(caller.second, cleared - created);
                // The end of the clear is also the start of the next create, so two clock readings
                // per round time both calls.
                now = cleared;
            }
        });
    const std::string note = frames_note(frames_begin, frames_presented(), live) +
                             "; each thread clears what it creates";
    histogram_t created{};
    histogram_t cleared{};
    for (const caller_t& caller : callers) {
        merge(created, caller.first);
        merge(cleared, caller.second);
    }
    // Both rows divide by the same elapsed time, although the threads spent it on creates and
    // clears in turn.
    table.rows.push_back(
        latency_row(case_label("create_point", live, threads), created, elapsed, note));
    table.rows.push_back(
        latency_row(case_label("clear_point", live, threads), cleared, elapsed, note));
}
