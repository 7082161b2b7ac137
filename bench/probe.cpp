#include "probe.h"

#include "skyvane/host/points.h"
#include "skyvane/shared/frame_request.h"
#include "skyvane/shared/frame_times.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <pthread.h>
#include <thread>

struct GLFWwindow;

extern "C" {
void __real_glfwSwapBuffers(GLFWwindow* window);
int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
int __real_pthread_mutex_unlock(pthread_mutex_t* mutex);
void __wrap_glfwSwapBuffers(GLFWwindow* window);
int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex);
int __wrap_pthread_mutex_unlock(pthread_mutex_t* mutex);
}

namespace {

presented_frame_t ring[FRAME_RING_SIZE];
std::atomic<uint64_t> presented{0};

// The frame in progress, touched only by the renderer: one thread renders
// at a time.
presented_frame_t pending{};
// The number of the frame that presented last, of the facts frames publish.
uint64_t last_frame_number = 0;
// The benchmark's own thread, which draws frames of its own window too.
const pthread_t bench_thread = pthread_self();
// This thread is the library's render thread, known by its first swap: its
// locks of point_lock between two swaps are a frame's.
thread_local bool renders = false;
// This thread holds point_lock for a frame: its release ends a walk.
thread_local bool walking = false;

} // namespace

double steady_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

uint64_t frames_presented() {
    return presented.load(std::memory_order_acquire);
}

std::vector<presented_frame_t> frames_between(uint64_t begin, uint64_t end) {
    assert(end - begin <= FRAME_RING_SIZE);
    std::vector<presented_frame_t> frames;
    frames.reserve(end - begin);
    for (uint64_t i = begin; i < end; ++i)
        frames.push_back(ring[i % FRAME_RING_SIZE]);
    return frames;
}

void __wrap_glfwSwapBuffers(GLFWwindow* window) {
    // A frame publishes its facts just before it presents; the start-up's
    // black frame presents with none of its own.
    const frame_facts_t facts = latest_frame_facts();
    if (facts.number != last_frame_number) {
        pending.drew = true;
        pending.drawn = facts.walked;
        last_frame_number = facts.number;
    }
    pending.swap_begin = steady_seconds();
    __real_glfwSwapBuffers(window);
    pending.swap_end = steady_seconds();
    if (!pthread_equal(pthread_self(), bench_thread)) {
        renders = true;
        // The library draws a frame only when its picture may have changed;
        // the benchmarks time frames back to back, as a scene that changes
        // all the time has them, so each frame asks for the next. The render
        // thread itself asks, on its way to its rest: no wake is needed.
        frame_requested.store(true);
    }
    const uint64_t index = presented.load(std::memory_order_relaxed);
    ring[index % FRAME_RING_SIZE] = pending;
    presented.store(index + 1, std::memory_order_release);
    pending = presented_frame_t{};
}

int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
    if (!renders || mutex != &point_lock.mutex)
        return __real_pthread_mutex_lock(mutex);
    const double asked = steady_seconds();
    const int result = __real_pthread_mutex_lock(mutex);
    pending.lock_taken = steady_seconds();
    pending.lock_wait += pending.lock_taken - asked;
    if (pending.first_taken == 0)
        pending.first_taken = pending.lock_taken;
    pending.locked = true;
    walking = true;
    return result;
}

int __wrap_pthread_mutex_unlock(pthread_mutex_t* mutex) {
    if (walking && mutex == &point_lock.mutex) {
        const double held = steady_seconds() - pending.lock_taken;
        pending.lock_held = std::max(pending.lock_held, held);
        pending.lock_held_total += held;
        pending.walk_span = steady_seconds() - pending.first_taken;
        walking = false;
    }
    return __real_pthread_mutex_unlock(mutex);
}

lost_frames_t lost_frames(const std::vector<presented_frame_t>& frames) {
    lost_frames_t lost{0, 0, 0, 0, 0, 0};
    uint64_t run = 0;
    double last_drawn = 0;
    // A frame stays on screen until the next one is presented.
    double blank = 0;
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        if (frames[i].drew && frames[i].drawn == 0)
            blank += frames[i + 1].swap_end - frames[i].swap_end;
    if (frames.size() > 1)
        lost.blank_share = blank / (frames.back().swap_end - frames.front().swap_end);
    for (const presented_frame_t& frame : frames) {
        if (!frame.drew)
            continue;
        ++lost.frames;
        lost.reused += !frame.locked;
        if (frame.drawn > 0) {
            run = 0;
            if (last_drawn != 0)
                lost.longest_gap = std::max(lost.longest_gap, frame.swap_end - last_drawn);
            last_drawn = frame.swap_end;
            continue;
        }
        ++lost.empty;
        lost.longest_run = std::max(lost.longest_run, ++run);
    }
    // A window that ends in a run without points counts its gap up to its last frame.
    if (run > 0 && last_drawn != 0)
        lost.longest_gap = std::max(lost.longest_gap, frames.back().swap_end - last_drawn);
    return lost;
}

std::vector<double> frame_intervals(const std::vector<presented_frame_t>& frames) {
    std::vector<double> intervals;
    for (size_t i = 1; i < frames.size(); ++i)
        intervals.push_back(frames[i].swap_end - frames[i - 1].swap_end);
    return intervals;
}

double frames_per_second(const std::vector<presented_frame_t>& frames) {
    if (frames.size() < 2)
        return 0;
    const double span = frames.back().swap_end - frames.front().swap_end;
    return static_cast<double>(frames.size() - 1) / span;
}

std::vector<presented_frame_t> watch_frames(const config_t& config, double& seconds) {
    const uint64_t begin = frames_presented();
    const double start = steady_seconds();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double elapsed = steady_seconds() - start;
        const uint64_t frames = frames_presented() - begin;
        const bool enough = frames >= config.min_frames && elapsed >= config.min_frame_seconds;
        if (enough || elapsed >= config.max_frame_seconds || frames >= FRAME_RING_SIZE / 2)
            break;
    }
    seconds = steady_seconds() - start;
    return frames_between(begin, frames_presented());
}
