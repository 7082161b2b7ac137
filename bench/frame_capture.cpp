// What the frame calls cost: the frames presented with nothing asked, and
// with a host thread reading every frame; the wait of read_frame and of
// save_screenshot; and the paced frames of an offscreen view.
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "stages.h"
#include "stats.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* SECTION = "frame calls, 800x600";

// The count is that of the intervals between frames, not of the frames themselves, so that it
// matches the times beside it.
void add_frames_row(table_t& table, const std::string& subject,
                    const std::vector<presented_frame_t>& frames, const std::string& note) {
    const summary_t interval = summarize(frame_intervals(frames));
    table.rows.push_back(row_t{SECTION, subject, format_count(interval.count),
                               format_rate(frames_per_second(frames), "fps"),
                               format_seconds(interval.p50), format_seconds(interval.p99),
                               format_seconds(interval.max), note});
}

// The rate is calls over the whole span given, including time between calls, so it can be lower
// than one over the mean wait. A span of zero gives a rate of 0.
void add_wait_row(table_t& table, const std::string& subject, const std::vector<double>& waits,
                  double seconds, const std::string& note) {
    const summary_t wait = summarize(waits);
    const double rate = seconds > 0 ? static_cast<double>(waits.size()) / seconds : 0.0;
    table.rows.push_back(row_t{SECTION, subject, format_count(wait.count),
                               format_rate(rate, "calls/s"), format_seconds(wait.p50),
                               format_seconds(wait.p99), format_seconds(wait.max), note});
}

// read_frame one call after another on this thread, for `seconds`.
std::vector<double> read_frames_for(double seconds) {
    // Four bytes per pixel, so 800x600 takes 1,920,000 bytes; the buffer is allocated once,
    // outside the timed calls.
    std::vector<uint8_t> rgba(static_cast<size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT * 4);
    std::vector<double> waits;
    const double end = steady_seconds() + seconds;
    while (steady_seconds() < end) {
        const double begin = steady_seconds();
        // A failed read ends the loop early and is not recorded; the waits gathered so far,
        // perhaps none, are returned.
        if (!read_frame(rgba.data(), WINDOW_WIDTH, WINDOW_HEIGHT))
            break;
        waits.push_back(steady_seconds() - begin);
    }
    return waits;
}

// Expects a started view. The undisturbed frames are measured first as the baseline, then the same
// scene with a reader thread, then the screenshots.
void bench_window(const config_t& config, table_t& table, int32_t live) {
    const std::vector<uint64_t> slots = create_scene(live);
    // The scene has to be on screen before anything is timed, or the baseline would include frames
    // that draw fewer points.
    if (!wait_until_drawn(120.0) || !wait_for_frames(2, 60.0)) {
        table.errors.push_back("no frame drew the frame calls' scene");
        return;
    }
    const std::string label = format_count(live) + " points";
    double seconds = 0;
    add_frames_row(table, label + ", nothing asked", watch_frames(config, seconds),
                   "no frame call waits: the render thread reads no pixels");

    std::atomic<bool> done{false};
    // Only the reader touches this vector until it is joined, so it needs no lock.
    std::vector<double> waits;
    std::thread reader([&] {
        std::vector<uint8_t> rgba(static_cast<size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT * 4);
        while (!done.load(std::memory_order_relaxed)) {
            const double begin = steady_seconds();
            // A failed read ends the thread while the frames are still being watched; the join
            // below then returns at once.
            if (!read_frame(rgba.data(), WINDOW_WIDTH, WINDOW_HEIGHT))
                return;
            waits.push_back(steady_seconds() - begin);
        }
    });
    const std::vector<presented_frame_t> read = watch_frames(config, seconds);
    // Must be set before the join, since the reader otherwise loops for as long as its reads
    // succeed. A read under way still finishes and is recorded.
    done = true;
    reader.join();
    add_frames_row(table, label + ", a host reading every frame", read,
                   "glReadPixels of every frame on the render thread");
    add_wait_row(table, label + ", read_frame", waits, seconds,
                 "from the call to the frame in the host's buffer");

    std::vector<double> shots;
    const double begin = steady_seconds();
    // A third of the minimum frames, but no fewer than three: 30 gives 10 shots, and 3 gives 1,
    // raised to 3.
    const int count = std::max<int>(3, static_cast<int>(config.min_frames / 3));
    for (int i = 0; i < count; ++i) {
        const double call = steady_seconds();
        // A failure is reported and ends the loop, but the shots already timed still get their
        // row.
        if (!save_screenshot("bench-screenshot.png")) {
            table.errors.push_back("save_screenshot failed");
            break;
        }
        shots.push_back(steady_seconds() - call);
    }
    // Every shot uses the same name, so a single removal cleans up after all of them.
    std::remove("bench-screenshot.png");
    add_wait_row(table, label + ", save_screenshot", shots, steady_seconds() - begin,
                 "the wait for the frame, and the PNG encoded and written on the calling thread");
    // The slots are given back while the view still runs; the caller stops it afterwards.
    for (uint64_t slot : slots)
        clear_point(slot);
}

// Offscreen no swap is presented, so the frames are counted by the host
// that reads each one: at most the paced rate.
void bench_offscreen(const config_t& config, table_t& table, int32_t live) {
    // The render thread reads the variable as it sets up.
    setenv("SKYVANE_OFFSCREEN", "1", 1);
    if (!start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        unsetenv("SKYVANE_OFFSCREEN");
        table.errors.push_back("the offscreen start failed");
        return;
    }
    const std::vector<uint64_t> slots = create_scene(live);
    // The variable stays set until the scene has been drawn, because start may return before the
    // render thread has read it. A drawn frame shows that the setup is over.
    const bool drawn = wait_until_drawn(120.0);
    // Unset on success and failure alike, so that a later start in this process does not go
    // offscreen too.
    unsetenv("SKYVANE_OFFSCREEN");
    if (!drawn) {
        table.errors.push_back("no offscreen frame drew the scene");
        stop_fully();
        return;
    }
    // The smoke config asks for 0 s, which would end the read loop before its first call. Half a
    // second leaves room for about 30 frames at 60/s.
    const double seconds = std::max(config.min_frame_seconds, 0.5);
    const std::vector<double> waits = read_frames_for(seconds);
    add_wait_row(table, format_count(live) + " points offscreen, read_frame", waits, seconds,
                 "one frame per call: the rate is the offscreen frame rate, paced to 60/s");
    stop_fully();
}

} // namespace

// Runs two separate views, one in a window and one offscreen, each with its own start and full
// stop.
void bench_frame_capture(const config_t& config, table_t& table) {
    // Takes the second level if there is one, 10000 points in the full run, else the first, 100 in
    // the smoke run. The list must not be empty.
    const int32_t live = config.presented_levels.size() > 1 ? config.presented_levels[1]
                                                            : config.presented_levels.front();
    std::fprintf(stderr, "bench: frame calls with %d points\n", live);
    if (!start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        table.errors.push_back("start failed");
        return;
    }
    bench_window(config, table, live);
    // The window's view must be gone first, because the offscreen setting is read only as a render
    // thread sets up.
    stop_fully();
    bench_offscreen(config, table, live);
}
