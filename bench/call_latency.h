// One host thread timing each of its calls on its own while the view draws,
// as one row of the table.
#pragma once

#include "config.h"
#include "probe.h"
#include "stats.h"
#include "table.h"

#include <chrono>
#include <cstdint>
#include <string>

inline uint64_t nanoseconds_now() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// call(r) for pseudo-random r, timed call by call for the configured while:
// a point call waits for the lock the frame takes stretch by stretch, and
// view_state, which takes no lock, shows what the scheduler alone costs.
template <typename call_t>
void call_latency_row(const config_t& config, table_t& table, const char* section,
                      const std::string& subject, call_t call) {
    histogram_t calls{};
    const uint64_t frames_begin = frames_presented();
    const uint64_t deadline = nanoseconds_now() + static_cast<uint64_t>(config.busy_seconds * 1e9);
    uint64_t state = 0x2545F4914F6CDD1Dull;
    for (uint64_t now = nanoseconds_now(); now < deadline;) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const uint64_t before = nanoseconds_now();
        call(state >> 33);
        now = nanoseconds_now();
        record(calls, now - before);
    }
    table.rows.push_back(
        row_t{section, subject, format_count(static_cast<double>(calls.count)),
              format_rate(static_cast<double>(calls.count) / config.busy_seconds, "calls/s"),
              format_seconds(percentile_seconds(calls, 0.5)),
              format_seconds(percentile_seconds(calls, 0.99)),
              format_seconds(static_cast<double>(calls.max_ns) * 1e-9),
              std::to_string(frames_presented() - frames_begin) + " frames drawn meanwhile"});
}
