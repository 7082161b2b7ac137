// The frames a measurement times: as many as the configuration asks for.
#pragma once

#include "config.h"
#include "probe.h"

#include <cstdint>
#include <vector>

// The seconds of each call of `frame` (which returns them), from the first
// call until at least `min_frames` were timed over at least
// `min_frame_seconds`, or, once three were, `max_frame_seconds` passed.
template <typename frame_t>
std::vector<double> time_frames(const config_t& config, const frame_t& frame) {
    std::vector<double> frames;
    const double begin = steady_seconds();
    for (uint64_t count = 0;; ++count) {
        const double elapsed = steady_seconds() - begin;
        const bool enough = count >= config.min_frames && elapsed >= config.min_frame_seconds;
        if (enough || (count >= 3 && elapsed >= config.max_frame_seconds))
            break;
        frames.push_back(frame());
    }
    return frames;
}
