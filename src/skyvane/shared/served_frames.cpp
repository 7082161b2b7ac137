// The one-frame mailbox between the render thread and the server's encoder.
#include "skyvane/shared/served_frames.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// One side offers numbered frames and the other waits for one newer than the number it passes in;
// a mutex covers the slot, its number and the wake flag. The `wanted` flag stays outside that
// mutex, so asking it takes no lock. A taken frame also stays in the slot until a newer offer or a
// closing releases it, so only the `after` number keeps it from being taken twice.
std::atomic<bool> wanted{false};
std::mutex mailbox_mutex;
std::condition_variable frame_offered;
std::shared_ptr<const captured_frame_t> newest;
uint64_t newest_number = 0;
bool waking = false;

} // namespace

void want_served_frames(bool want) {
    wanted.store(want, std::memory_order_relaxed);
    if (want)
        return;
    const std::lock_guard<std::mutex> hold(mailbox_mutex);
    newest.reset();
}

bool served_frame_wanted() {
    return wanted.load(std::memory_order_relaxed);
}

void offer_served_frame(std::shared_ptr<const captured_frame_t> frame, uint64_t number) {
    {
        const std::lock_guard<std::mutex> hold(mailbox_mutex);
        newest = std::move(frame);
        newest_number = number;
    }
    frame_offered.notify_one();
}

bool take_served_frame(std::shared_ptr<const captured_frame_t>& frame, uint64_t& number,
                       uint64_t after, double seconds) {
    std::unique_lock<std::mutex> hold(mailbox_mutex);
    const bool came = frame_offered.wait_for(hold, std::chrono::duration<double>(seconds), [&] {
        return waking || (newest != nullptr && newest_number > after);
    });
    // Tested before `came`, so a stop wins over a frame that is ready. Clearing the flag here
    // makes one stop end one take; set while nobody waits, it ends the next.
    if (waking) {
        waking = false;
        return false;
    }
    if (!came)
        return false;
    frame = newest;
    number = newest_number;
    return true;
}

void stop_waiting_for_served_frames() {
    {
        const std::lock_guard<std::mutex> hold(mailbox_mutex);
        // Set under the mutex, so a waiter cannot find the flag false and then fall asleep after
        // the notify has passed.
        waking = true;
    }
    frame_offered.notify_all();
}
