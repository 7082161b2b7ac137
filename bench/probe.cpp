#include "probe.h"

#include "skyvane/points.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <pthread.h>

struct GLFWwindow;

extern "C" {
void __real_glfwSwapBuffers(GLFWwindow* window);
int __real_pthread_mutex_trylock(pthread_mutex_t* mutex);
int __real_pthread_mutex_unlock(pthread_mutex_t* mutex);
void __wrap_glfwSwapBuffers(GLFWwindow* window);
int __wrap_pthread_mutex_trylock(pthread_mutex_t* mutex);
int __wrap_pthread_mutex_unlock(pthread_mutex_t* mutex);
}

namespace {

frame_record_t ring[FRAME_RING_SIZE];
std::atomic<uint64_t> presented{0};

// The frame in progress, touched only by the renderer: one thread renders
// at a time, and only a renderer try-locks point_lock.
frame_record_t pending{};
// This thread holds point_lock from a try-lock: its release ends a walk.
thread_local bool walking = false;

} // namespace

double steady_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

uint64_t frames_presented() {
    return presented.load(std::memory_order_acquire);
}

std::vector<frame_record_t> frames_between(uint64_t begin, uint64_t end) {
    assert(end - begin <= FRAME_RING_SIZE);
    std::vector<frame_record_t> frames;
    frames.reserve(end - begin);
    for (uint64_t i = begin; i < end; ++i)
        frames.push_back(ring[i % FRAME_RING_SIZE]);
    return frames;
}

void __wrap_glfwSwapBuffers(GLFWwindow* window) {
    pending.swap_begin = steady_seconds();
    __real_glfwSwapBuffers(window);
    pending.swap_end = steady_seconds();
    const uint64_t index = presented.load(std::memory_order_relaxed);
    ring[index % FRAME_RING_SIZE] = pending;
    presented.store(index + 1, std::memory_order_release);
    pending = frame_record_t{};
}

int __wrap_pthread_mutex_trylock(pthread_mutex_t* mutex) {
    const int result = __real_pthread_mutex_trylock(mutex);
    if (mutex == &point_lock.mutex) {
        pending.tried = true;
        pending.locked = result == 0;
        walking = result == 0;
        if (walking)
            pending.lock_taken = steady_seconds();
    }
    return result;
}

int __wrap_pthread_mutex_unlock(pthread_mutex_t* mutex) {
    if (walking && mutex == &point_lock.mutex) {
        pending.lock_held = steady_seconds() - pending.lock_taken;
        walking = false;
    }
    return __real_pthread_mutex_unlock(mutex);
}

lost_frames_t lost_frames(const std::vector<frame_record_t>& frames) {
    lost_frames_t lost{0, 0, 0, 0, 0};
    uint64_t run = 0;
    double last_drawn = 0;
    // A frame stays on screen until the next one is presented.
    double blank = 0;
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        if (frames[i].tried && !frames[i].locked)
            blank += frames[i + 1].swap_end - frames[i].swap_end;
    if (frames.size() > 1)
        lost.blank_share = blank / (frames.back().swap_end - frames.front().swap_end);
    for (const frame_record_t& frame : frames) {
        if (!frame.tried)
            continue;
        ++lost.tried;
        if (frame.locked) {
            run = 0;
            if (last_drawn != 0)
                lost.longest_gap = std::max(lost.longest_gap, frame.swap_end - last_drawn);
            last_drawn = frame.swap_end;
            continue;
        }
        ++lost.lost;
        lost.longest_run = std::max(lost.longest_run, ++run);
    }
    // A window that ends in a lost run counts its gap up to its last frame.
    if (run > 0 && last_drawn != 0)
        lost.longest_gap = std::max(lost.longest_gap, frames.back().swap_end - last_drawn);
    return lost;
}

std::vector<double> frame_intervals(const std::vector<frame_record_t>& frames) {
    std::vector<double> intervals;
    for (size_t i = 1; i < frames.size(); ++i)
        intervals.push_back(frames[i].swap_end - frames[i - 1].swap_end);
    return intervals;
}

double frames_per_second(const std::vector<frame_record_t>& frames) {
    if (frames.size() < 2)
        return 0;
    const double span = frames.back().swap_end - frames.front().swap_end;
    return static_cast<double>(frames.size() - 1) / span;
}
