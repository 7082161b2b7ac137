// The queue of the served pages' input for the render thread.
#include "skyvane/shared/viewer_input.h"

#include "skyvane/shared/frame_request.h"

#include <mutex>

namespace {

// Events are appended in arrival order to a fixed array under a mutex, and a take copies them out
// and resets the count. The frame is asked for after the event is stored and the mutex released,
// so it finds the event waiting.
std::mutex input_mutex;
viewer_input_t waiting[VIEWER_INPUT_CAPACITY];
size_t waiting_count = 0;

} // namespace

namespace {

bool queue(const viewer_input_t& input) {
    const std::lock_guard<std::mutex> hold(input_mutex);
    // Tested before the capacity, so a move still merges into a full queue that ends in a move.
    // Only the last event is looked at: move, press, move stays three events, and the press keeps
    // its place between them.
    if (input.kind == viewer_input_kind_t::move && waiting_count > 0 &&
        waiting[waiting_count - 1].kind == viewer_input_kind_t::move) {
        waiting[waiting_count - 1] = input;
        return true;
    }
    if (waiting_count == VIEWER_INPUT_CAPACITY)
        return false;
    waiting[waiting_count++] = input;
    return true;
}

} // namespace

bool queue_viewer_input(const viewer_input_t& input) {
    if (!queue(input))
        return false;
    request_frame();
    return true;
}

void take_viewer_input(viewer_input_t* taken, size_t& count) {
    const std::lock_guard<std::mutex> hold(input_mutex);
    for (size_t i = 0; i < waiting_count; ++i)
        taken[i] = waiting[i];
    count = waiting_count;
    waiting_count = 0;
}

void clear_viewer_input() {
    const std::lock_guard<std::mutex> hold(input_mutex);
    waiting_count = 0;
}
