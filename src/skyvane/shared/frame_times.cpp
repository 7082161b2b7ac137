// The times of the view's latest frames: the rate, and the stall.
#include "skyvane/shared/frame_times.h"

#include "skyvane/shared/clock.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex times_mutex;
frame_times_t view_times{};
frame_facts_t latest_facts{};

double latest_duration(const frame_times_t& times) {
    if (times.count == 0)
        return 0.0;
    // `next` is the slot to be written next, so the newest duration lies just before it; adding
    // FRAME_TIME_COUNT first keeps the index from going below 0, and with `next` at 0 it gives the
    // last slot.
    return times.durations[(times.next + FRAME_TIME_COUNT - 1) % FRAME_TIME_COUNT];
}

} // namespace

void note_frame_end(frame_times_t& times, double now) {
    times.durations[times.next] = now - times.busy_since;
    times.next = (times.next + 1) % FRAME_TIME_COUNT;
    times.count = std::min(times.count + 1, FRAME_TIME_COUNT);
    // The next duration starts where this one ends, so time between frames counts as drawing
    // unless note_idle moves the start.
    times.busy_since = now;
}

void note_idle(frame_times_t& times, bool idle, double now) {
    times.idle = idle;
    // Leaving idle restarts the measure, which keeps the rest out of the next frame's duration.
    if (!idle)
        times.busy_since = now;
}

float frame_rate_at(const frame_times_t& times, double now) {
    if (!times.open || times.count == 0)
        return 0.0f;
    const double drawing = now - times.busy_since;
    if (!times.idle && drawing >= std::max(STALL_SECONDS, STALL_FRAMES * latest_duration(times)))
        return 0.0f;
    double seconds = 0.0;
    uint32_t frames = 0;
    // Goes back from the newest frame until it has both FRAME_RATE_FRAMES frames and
    // FRAME_RATE_SECONDS seconds, or runs out of kept ones; 30 frames that took 0.5 seconds give a
    // rate of 60.
    while (frames < times.count && (frames < FRAME_RATE_FRAMES || seconds < FRAME_RATE_SECONDS)) {
        seconds += times.durations[(times.next + FRAME_TIME_COUNT - 1 - frames) % FRAME_TIME_COUNT];
        ++frames;
    }
    return seconds > 0.0 ? static_cast<float>(frames / seconds) : 0.0f;
}

double wait_stalled_for(const frame_times_t& times, double since, double now) {
    // From the call, or from the beginning of a frame since: an idle view's
    // wait before the call is no stall.
    const double quiet = now - std::max(since, times.busy_since);
    const double latest = STALL_FRAMES * latest_duration(times);
    // A frame under way and an idle view have separate least bounds, and a slow latest frame
    // raises either one to STALL_FRAMES times its duration.
    const double bound = std::max(times.idle ? STALL_SECONDS : FRAME_UNDER_WAY_SECONDS, latest);
    return quiet >= bound ? quiet : 0.0;
}

void open_frame_times(double now) {
    const std::lock_guard<std::mutex> hold(times_mutex);
    view_times.open = true;
    view_times.idle = false;
    view_times.next = 0;
    view_times.count = 0;
    view_times.busy_since = now;
}

void close_frame_times() {
    const std::lock_guard<std::mutex> hold(times_mutex);
    view_times.open = false;
    // The old durations stay in the array, but with a count of 0 none of them is read.
    view_times.count = 0;
}

void note_frame_presented(double now) {
    const std::lock_guard<std::mutex> hold(times_mutex);
    note_frame_end(view_times, now);
}

void note_frame_facts(frame_facts_t facts, double now) {
    const std::lock_guard<std::mutex> hold(times_mutex);
    // Has to run before note_frame_presented for the same frame, which moves busy_since to its end
    // and would leave almost nothing to measure here.
    facts.seconds = now - view_times.busy_since;
    latest_facts = facts;
}

frame_facts_t latest_frame_facts() {
    const std::lock_guard<std::mutex> hold(times_mutex);
    return latest_facts;
}

void forget_frame_facts() {
    const std::lock_guard<std::mutex> hold(times_mutex);
    // The frame number is kept while the other facts go back to zero.
    latest_facts = frame_facts_t{latest_facts.number, 0, 0, 0.0};
}

void note_view_idle(bool idle, double now) {
    const std::lock_guard<std::mutex> hold(times_mutex);
    note_idle(view_times, idle, now);
}

float current_frame_rate() {
    const std::lock_guard<std::mutex> hold(times_mutex);
    // The clock is read inside, so no frame noted after the reading counts.
    return frame_rate_at(view_times, now_seconds());
}

double view_wait_stalled_for(double since) {
    const std::lock_guard<std::mutex> hold(times_mutex);
    return wait_stalled_for(view_times, since, now_seconds());
}
