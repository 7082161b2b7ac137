// What picking found, kept under pick_lock for the host's polling calls.
#include "skyvane/shared/pick_state.h"

#include "skyvane.h"

#include <algorithm>

lock_t pick_lock;
pick_state_t pick_state;

namespace {

const bool pick_lock_ready = (lock_init(pick_lock), true);

constexpr picked_t NOTHING{SKYVANE_NO_SLOT, glm::vec3(0.0f)};

void forget_view(pick_state_t& state) {
    state.hovered = NOTHING;
    state.next_frame_time = 0;
    state.frame_time_count = 0;
    state.first_frame_time = 0.0;
}

} // namespace

void open_pick_state() {
    lock_acquire(pick_lock);
    pick_state.run_open = true;
    pick_state.view_open = false;
    forget_view(pick_state);
    pick_state.first_click = 0;
    pick_state.click_count = 0;
    lock_release(pick_lock);
}

void close_pick_state() {
    lock_acquire(pick_lock);
    pick_state.run_open = false;
    pick_state.view_open = false;
    forget_view(pick_state);
    pick_state.click_count = 0;
    lock_release(pick_lock);
}

void set_view_open(bool open) {
    lock_acquire(pick_lock);
    pick_state.view_open = open;
    forget_view(pick_state);
    lock_release(pick_lock);
}

void publish_hovered(picked_t hovered) {
    lock_acquire(pick_lock);
    pick_state.hovered = hovered;
    lock_release(pick_lock);
}

void queue_click(picked_t click) {
    lock_acquire(pick_lock);
    if (pick_state.click_count == CLICK_QUEUE_SIZE) {
        pick_state.first_click = (pick_state.first_click + 1) % CLICK_QUEUE_SIZE;
        --pick_state.click_count;
    }
    pick_state.clicks[(pick_state.first_click + pick_state.click_count) % CLICK_QUEUE_SIZE] = click;
    ++pick_state.click_count;
    lock_release(pick_lock);
}

void note_frame_presented(double now) {
    lock_acquire(pick_lock);
    note_frame_locked(pick_state, now);
    lock_release(pick_lock);
}

void note_frame_locked(pick_state_t& state, double now) {
    if (state.frame_time_count == 0)
        state.first_frame_time = now;
    state.frame_times[state.next_frame_time] = now;
    state.next_frame_time = (state.next_frame_time + 1) % FRAME_TIME_COUNT;
    state.frame_time_count = std::min(state.frame_time_count + 1, FRAME_TIME_COUNT);
}

float frame_rate_locked(const pick_state_t& state, double now) {
    if (state.frame_time_count == 0)
        return 0.0f;
    // Frames after `since` each end one interval inside the period; the
    // view's first frame ends none.
    double since = std::max(now - FRAME_RATE_SECONDS, state.first_frame_time);
    const uint32_t oldest =
        (state.next_frame_time + FRAME_TIME_COUNT - state.frame_time_count) % FRAME_TIME_COUNT;
    since = std::max(since, state.frame_times[oldest]);
    uint32_t frames = 0;
    for (uint32_t i = 1; i <= state.frame_time_count; ++i) {
        const double time =
            state.frame_times[(state.next_frame_time + FRAME_TIME_COUNT - i) % FRAME_TIME_COUNT];
        if (time <= since)
            break;
        ++frames;
    }
    const double span = now - since;
    return span > 0.0 ? static_cast<float>(frames / span) : 0.0f;
}
