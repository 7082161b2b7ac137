// A view of a million points: its frames with a quiet host and with one that
// moves every point, how long host calls wait while it draws, and what a slot
// costs in memory.
#include "call_latency.h"
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "skyvane/host/capacity.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/render/render_state.h"
#include "skyvane/shared/point_table.h"
#include "stages.h"
#include "stats.h"
#include "support/resident.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace {

const char* SECTION = "a million points, 800x600";

// The scene of the other benchmarks with more sites per side over the same
// cube once 39^3 are too few, taken in a fixed shuffled order.
std::vector<float> dense_lattice(uint64_t count) {
    // A million points need 100 sites per side, since 99^3 is 970299. Up to 59319 points the side
    // stays 39.
    uint64_t side = 39;
    while (side * side * side < count)
        ++side;
    // The cube's edge stays 1520 whatever the side: 39 sites lie 40 apart, 100 sites about 15.35.
    const float spacing = 40.0f * 38.0f / static_cast<float>(side - 1);
    std::vector<uint64_t> sites(side * side * side);
    for (uint64_t i = 0; i < sites.size(); ++i)
        sites[i] = i;
    // A constant seed gives the same order on every run, so results can be compared.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    // A Fisher-Yates shuffle from the end. The shift keeps the upper 31 bits of the state, because
    // the low bits of such a generator repeat after short periods.
    for (uint64_t i = sites.size() - 1; i > 0; --i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(sites[i], sites[(state >> 33) % (i + 1)]);
    }
    const glm::vec3 centre(static_cast<float>(SKYVANE_VIEW_CENTRE_X),
                           static_cast<float>(SKYVANE_VIEW_CENTRE_Y),
                           static_cast<float>(SKYVANE_VIEW_CENTRE_Z));
    // Half the grid's extent in cells, which puts its middle on the view centre: 19 for 39 sites,
    // 49.5 for 100.
    const float middle = static_cast<float>(side - 1) / 2.0f;
    std::vector<float> xyz;
    xyz.reserve(3 * count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t site = sites[i];
        // The site number is read as three digits in base side. With side 100, site 123456 becomes
        // x 56, y 34, z 12.
        const glm::vec3 cell(static_cast<float>(site % side),
                             static_cast<float>((site / side) % side),
                             static_cast<float>(site / (side * side)));
        const glm::vec3 p = centre + (cell - glm::vec3(middle)) * spacing;
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    return xyz;
}

// The frames over a while, as one row, with what the walk of each cost.
void frames_row(table_t& table, const std::string& subject,
                const std::vector<presented_frame_t>& frames, uint64_t live,
                const std::string& extra) {
    std::vector<double> spans;
    std::vector<double> holds;
    std::vector<double> longest;
    uint64_t with_all = 0;
    for (const presented_frame_t& frame : frames) {
        with_all += frame.drew && frame.drawn == live;
        // A frame that is not marked locked adds nothing to the walk's figures, but it has already
        // been counted above and still takes part in the intervals.
        if (!frame.locked)
            continue;
        spans.push_back(frame.walk_span);
        holds.push_back(frame.lock_held_total);
        longest.push_back(frame.lock_held);
    }
    const summary_t interval = summarize(frame_intervals(frames));
    // Measured from the first swap to the last, so fewer than two frames give a span of 0 and a
    // rate of 0.
    const double span = frames.size() > 1 ? frames.back().swap_end - frames.front().swap_end : 0.0;
    // Counts complete frames only: 300 of them within 10 s give 30 fps, however many others were
    // presented in between.
    const double rate = span > 0 ? static_cast<double>(with_all) / span : 0.0;
    std::string note = format_count(static_cast<double>(with_all)) + " of " +
                       format_count(static_cast<double>(frames.size())) +
                       " frames drew every point; the walk p50 " +
                       format_seconds(summarize(spans).p50) + " (lock held " +
                       format_seconds(summarize(holds).p50) + " of it), the longest single hold " +
                       format_seconds(summarize(longest).max);
    if (!extra.empty())
        note += "; " + extra;
    table.rows.push_back(row_t{SECTION, subject, format_count(interval.count),
                               format_rate(rate, "fps"), format_seconds(interval.p50),
                               format_seconds(interval.p99), format_seconds(interval.max), note});
}

// One host thread moving every point once per tick, as fast as it can.
std::vector<presented_frame_t> watch_moving(const config_t& config,
                                            const std::vector<uint64_t>& slots,
                                            const std::vector<float>& xyz,
                                            double& ticks_per_second) {
    std::atomic<bool> done{false};
    // A plain integer is enough: the host thread alone changes it, and it is read here only after
    // the join.
    uint64_t ticks = 0;
    const double begin = steady_seconds();
    std::thread host([&] {
        // The flag carries no other data with it, so relaxed order will do. It is tested between
        // ticks, so a pass once begun moves all its points.
        for (; !done.load(std::memory_order_relaxed); ++ticks) {
            // Even ticks use the given x and odd ticks x + 10, so each point really moves every
            // time and never drifts away from its site.
            const float offset = static_cast<float>(ticks & 1) * 10.0f;
            for (size_t i = 0; i < slots.size(); ++i)
                update_point(slots[i], xyz[3 * i] + offset, xyz[3 * i + 1], xyz[3 * i + 2]);
        }
    });
    double seconds = 0;
    std::vector<presented_frame_t> frames = watch_frames(config, seconds);
    done = true;
    host.join();
    // The time is taken after the join, so it includes the last pass, which is also in the tick
    // count.
    ticks_per_second = static_cast<double>(ticks) / (steady_seconds() - begin);
    return frames;
}

} // namespace

void bench_million(const config_t& config, table_t& table) {
    const uint64_t count = config.large_table;
    std::fprintf(stderr, "bench: a view of %llu points\n", static_cast<unsigned long long>(count));
    // Built before the baseline is read below, so the coordinates are not counted as growth per
    // slot.
    const std::vector<float> xyz = dense_lattice(count);
    // A view of one point first, so that the GL driver is loaded and its
    // shaders built before the growth per slot is measured.
    if (start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        create_scene(1);
        wait_until_drawn(120.0);
        wait_for_frames(2, 120.0);
        stop_fully();
    }
    // Read with the first view stopped and before the large capacity is set.
    const double resident_before = resident_bytes();
    // The capacity has to be set before the view starts; if it is refused, no start is tried. Each
    // way out of this function from here on puts the default back for the benchmarks that follow.
    if (!set_capacity(count) || !start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        table.errors.push_back("no view of " + format_count(static_cast<double>(count)) +
                               " points");
        set_capacity(SKYVANE_CAPACITY);
        return;
    }
    // Filled by create_points and parallel to xyz: slots[i] holds the point at xyz[3 * i]. The
    // latency case and the moving host both rely on this pairing.
    std::vector<uint64_t> slots(count);
    const double created_at = steady_seconds();
    create_points(xyz.data(), count, slots.data());
    const double create_seconds = steady_seconds() - created_at;
    if (!wait_until_drawn(600.0) || !wait_for_frames(2, 600.0)) {
        table.errors.push_back("no frame drew the " + format_count(static_cast<double>(count)) +
                               " points");
        stop_fully();
        set_capacity(SKYVANE_CAPACITY);
        return;
    }
    const std::string label = format_count(static_cast<double>(count)) + " points";
    // Taken after frames have drawn the full table, so that the memory drawing needs is already in
    // use.
    const double resident_full = resident_bytes();
    double seconds = 0;
    frames_row(table, label + ", static table", watch_frames(config, seconds), count,
               "create_points of all took " + format_seconds(create_seconds));

    call_latency_row(config, table, SECTION, "update_point while it draws, 1 thread",
                     [&](uint64_t r) {
                         // Wraps the running number to a point index, so more calls than points
                         // start over at the first.
                         const uint64_t i = r % count;
                         update_point(slots[i], xyz[3 * i], xyz[3 * i + 1] + 1.0f, xyz[3 * i + 2]);
                     });
    call_latency_row(config, table, SECTION, "view_state while it draws, 1 thread (takes no lock)",
                     [](uint64_t) { view_state(); });

    double ticks_per_second = 0;
    // Kept as a statement of its own: it fills ticks_per_second, which the row below reads, and
    // the order in which a call's arguments are evaluated is not fixed.
    const std::vector<presented_frame_t> moving =
        watch_moving(config, slots, xyz, ticks_per_second);
    frames_row(table, label + ", a host moving every point", moving, count,
               "the host moved every point " + format_rate(ticks_per_second, "times/s"));
    stop_fully();

    // The render thread has ended: its frame record can be read.
    const draw_scratch_t& scratch = frame_record.scratch;
    // Capacities are used instead of sizes, since reserved storage costs memory whether filled or
    // not. Only the arrays are divided by the count; bytes_per_slot is per slot already.
    const double library_own =
        static_cast<double>(bytes_per_slot()) +
        static_cast<double>(scratch.sorted.records.capacity() * sizeof(draw_record_t) +
                            scratch.sorted.meshes.capacity() * sizeof(point_instance_t) +
                            scratch.placed.capacity() * sizeof(placed_point_t)) /
            static_cast<double>(count);
    // Growth of the whole process shared out over the slots: 200000000 bytes more for a million
    // points would be 200 per slot.
    const double per_slot = (resident_full - resident_before) / static_cast<double>(count);
    table.rows.push_back(row_t{
        SECTION, "resident memory per slot, full table drawn", "", "", "", "", "",
        format_bytes(per_slot) + " per slot (" + format_bytes(resident_full - resident_before) +
            " over the process before, which had drawn a point); the library's own arrays " +
            format_bytes(library_own) + " per slot, the rest is the GL driver's"});
    // Done only after stop_fully, as the running view was built for the large capacity.
    set_capacity(SKYVANE_CAPACITY);
}
