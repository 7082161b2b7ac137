// What picking found, kept under its mutex for the host's polling calls.
#include "skyvane/shared/pick_state.h"

#include "skyvane.h"

#include <mutex>

namespace {

// The render thread writes the hover and the clicks here and the host's polls read them, each call
// holding one mutex for its whole body. Clicks form a ring that is emptied oldest first, while the
// hover is a single value that the next publish overwrites. Reading a hover needs an open view but
// taking a click needs only an open run, so clicks outlast a view that ends before its run.
constexpr picked_t NOTHING{SKYVANE_NO_SLOT, glm::vec3(0.0f)};

struct pick_state_t {
    bool run_open = false;  // from start to the stop that ends the run
    bool view_open = false; // the render thread draws frames
    picked_t hovered = NOTHING;
    // Unfilled entries are zeroed, not set to NOTHING, so click_count alone tells which ones hold
    // a click.
    picked_t clicks[CLICK_QUEUE_SIZE]{}; // a ring: the oldest at first_click
    uint32_t first_click = 0;
    uint32_t click_count = 0;
};

std::mutex pick_mutex;
pick_state_t state;

} // namespace

void open_pick_state() {
    const std::lock_guard<std::mutex> hold(pick_mutex);
    state = pick_state_t{};
    state.run_open = true;
}

void close_pick_state() {
    const std::lock_guard<std::mutex> hold(pick_mutex);
    state = pick_state_t{};
}

void set_view_open(bool open) {
    const std::lock_guard<std::mutex> hold(pick_mutex);
    state.view_open = open;
    // Cleared on opening as well as on closing, so a new view never reports the hover of the one
    // before it.
    state.hovered = NOTHING;
}

void publish_hovered(picked_t hovered) {
    const std::lock_guard<std::mutex> hold(pick_mutex);
    state.hovered = hovered;
}

void queue_click(picked_t click) {
    const std::lock_guard<std::mutex> hold(pick_mutex);
    // With 64 clicks waiting and first_click at 63, first_click wraps to 0 and the new click lands
    // at (0 + 63) % 64 = 63, the place just freed.
    if (state.click_count == CLICK_QUEUE_SIZE) {
        state.first_click = (state.first_click + 1) % CLICK_QUEUE_SIZE;
        --state.click_count;
    }
    state.clicks[(state.first_click + state.click_count) % CLICK_QUEUE_SIZE] = click;
    ++state.click_count;
}

picked_t read_hovered() {
    const std::lock_guard<std::mutex> hold(pick_mutex);
    return state.view_open ? state.hovered : NOTHING;
}

picked_t take_click() {
    const std::lock_guard<std::mutex> hold(pick_mutex);
    if (!state.run_open || state.click_count == 0)
        return NOTHING;
    const picked_t click = state.clicks[state.first_click];
    state.first_click = (state.first_click + 1) % CLICK_QUEUE_SIZE;
    --state.click_count;
    return click;
}
