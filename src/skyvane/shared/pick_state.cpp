// What picking found, kept under pick_lock for the host's polling calls.
#include "skyvane/shared/pick_state.h"

#include "skyvane.h"

lock_t pick_lock;
pick_state_t pick_state;

namespace {

const bool pick_lock_ready = (lock_init(pick_lock), true);

constexpr picked_t NOTHING{SKYVANE_NO_SLOT, glm::vec3(0.0f)};

void forget_view(pick_state_t& state) {
    state.hovered = NOTHING;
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
