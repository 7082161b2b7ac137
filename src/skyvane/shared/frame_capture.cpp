// The hand-over of frames from the render thread to host threads waiting
// for one, and the view's size.
#include "skyvane/shared/frame_capture.h"

#include "skyvane.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/frame_request.h"
#include "skyvane/shared/frame_times.h"
#include "skyvane/shared/run_state.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex capture_mutex;
std::condition_variable frame_delivered;
bool capture_open = false;
// Frames begun by any render thread of the process; a waiter takes the first
// delivered frame whose number is past the count it saw when it began.
std::atomic<uint64_t> frames_begun{0};
uint64_t delivered_number = 0;
std::shared_ptr<const captured_frame_t> last_frame;
int waiting = 0;
std::atomic<bool> wanted{false};
// Both halves in one word, so a reader never sees the width of one size with
// the height of another.
std::atomic<uint64_t> view_size_word{0};

// How often a waiter looks whether the view has gone or stalled meanwhile.
constexpr std::chrono::milliseconds VIEW_CHECK_PERIOD(20);

bool view_can_draw() {
    const int32_t state = current_view_state;
    return state == SKYVANE_VIEW_OPENING || state == SKYVANE_VIEW_OPEN;
}

} // namespace

void copy_rows_from_top(const captured_frame_t& frame, uint8_t* out, int channels) {
    const size_t width = static_cast<size_t>(frame.width);
    for (int32_t row = 0; row < frame.height; ++row) {
        const uint8_t* in = frame.rgba.data() + (frame.height - 1 - row) * width * 4;
        uint8_t* line = out + row * width * channels;
        for (size_t x = 0; x < width; ++x) {
            line[x * channels + 0] = in[x * 4 + 0];
            line[x * channels + 1] = in[x * 4 + 1];
            line[x * channels + 2] = in[x * 4 + 2];
            if (channels == 4)
                line[x * channels + 3] = 255;
        }
    }
}

void open_frame_capture() {
    const std::lock_guard<std::mutex> hold(capture_mutex);
    capture_open = true;
    last_frame.reset();
}

void close_frame_capture() {
    const std::lock_guard<std::mutex> hold(capture_mutex);
    capture_open = false;
    last_frame.reset();
    frame_delivered.notify_all();
}

capture_result_t wait_for_next_frame(std::shared_ptr<const captured_frame_t>& frame,
                                     double& quiet_seconds) {
    const double called = now_seconds();
    std::unique_lock<std::mutex> hold(capture_mutex);
    if (!capture_open)
        return capture_result_t::not_running;
    const uint64_t seen = frames_begun;
    ++waiting;
    // Set before the request, so the frame it brings is read.
    wanted = true;
    request_frame();
    capture_result_t result = capture_result_t::timed_out;
    for (;;) {
        if (last_frame != nullptr && delivered_number > seen) {
            frame = last_frame;
            result = capture_result_t::captured;
            break;
        }
        if (!capture_open) {
            result = capture_result_t::not_running;
            break;
        }
        if (!view_can_draw()) {
            result = capture_result_t::no_view;
            break;
        }
        quiet_seconds = view_wait_stalled_for(called);
        if (quiet_seconds > 0.0)
            break;
        frame_delivered.wait_for(hold, VIEW_CHECK_PERIOD);
    }
    if (--waiting == 0)
        wanted = false;
    return result;
}

capture_result_t capture_state() {
    const std::lock_guard<std::mutex> hold(capture_mutex);
    if (!capture_open)
        return capture_result_t::not_running;
    return view_can_draw() ? capture_result_t::captured : capture_result_t::no_view;
}

uint64_t begin_frame() {
    return frames_begun.fetch_add(1) + 1;
}

// Not relaxed: a frame begun after a waiter's request must see its want.
bool frame_wanted() {
    return wanted.load();
}

void deliver_frame(std::shared_ptr<const captured_frame_t> frame, uint64_t number) {
    const std::lock_guard<std::mutex> hold(capture_mutex);
    last_frame = std::move(frame);
    delivered_number = number;
    frame_delivered.notify_all();
}

void publish_view_size(int32_t width, int32_t height) {
    view_size_word =
        (static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32) | static_cast<uint32_t>(height);
}

void read_view_size(int32_t& width, int32_t& height) {
    const uint64_t word = view_size_word;
    width = static_cast<int32_t>(static_cast<uint32_t>(word >> 32));
    height = static_cast<int32_t>(static_cast<uint32_t>(word));
}
