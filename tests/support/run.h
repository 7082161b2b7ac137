// Waiting for the render thread's work to show in the library's state.
#pragma once

#include "skyvane.h"
#include "skyvane/host/points.h"
#include "skyvane/render/frame.h"
#include "skyvane/shared/frame_times.h"

#include <chrono>
#include <functional>
#include <thread>

// Polls `condition` every few milliseconds until it holds or `seconds` pass.
inline bool wait_until(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A stop that meets the render thread still in its set-up returns false; a
// later one ends the run.
inline bool stop_eventually(double seconds = 60.0) {
    return wait_until([] { return stop(); }, seconds);
}

// The last frame walked as many points as are live: every one of them.
inline bool all_live_points_drawn() {
    const uint64_t walked = latest_frame_facts().walked;
    lock_acquire(point_lock);
    const bool all = walked == live_points;
    lock_release(point_lock);
    return all;
}

// Some frame of this run has drawn points.
inline bool points_drawn() {
    return latest_frame_facts().walked != 0;
}
