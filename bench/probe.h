// What the render thread did, seen from outside the library: the linker
// routes its glfwSwapBuffers and its lock and release of point_lock through
// the wrappers in probe.cpp, which note one record per presented frame with
// the facts the frame published (frame_times.h).
#pragma once

#include "config.h"

#include <cstdint>
#include <vector>

struct presented_frame_t {
    double swap_begin; // seconds on the steady clock
    double swap_end;
    double lock_taken; // when the frame last had point_lock; 0 without the lock
    // The frame takes the lock once per stretch of the table it walks.
    double lock_wait;       // seconds from asking for it to having it, summed
    double lock_held;       // the longest hold: from having it to the release
    double lock_held_total; // the holds summed
    double first_taken;     // when the frame first had point_lock
    double walk_span;       // from then to the frame's last release
    bool locked;            // the frame took point_lock and walked the table
    bool drew;              // the frame called the draw (the start-up's black frame does not)
    uint64_t drawn;         // points the draw was handed: the walk's records
};

// Frames presented since the program began; the index of the next record.
uint64_t frames_presented();

// The records [begin, end); at most FRAME_RING_SIZE of the most recent frames
// are kept, so a window must be read before that many more frames follow.
constexpr uint64_t FRAME_RING_SIZE = 1 << 16;
std::vector<presented_frame_t> frames_between(uint64_t begin, uint64_t end);

// Seconds on the same steady clock the records use.
double steady_seconds();

// Frames over a table whose points are all live throughout: those drawn
// without points, and those that drew without a walk of their own.
struct lost_frames_t {
    uint64_t frames;      // frames that called the draw
    uint64_t empty;       // drawn without points
    uint64_t reused;      // drawn from the last walk, without the lock
    uint64_t longest_run; // consecutive frames without points
    double longest_gap;   // seconds between two presented frames that had the points
    double blank_share;   // share of the time on screen that frames without points took
};
lost_frames_t lost_frames(const std::vector<presented_frame_t>& frames);

// Seconds from one presented frame to the next.
std::vector<double> frame_intervals(const std::vector<presented_frame_t>& frames);

// Frames presented per second over the records.
double frames_per_second(const std::vector<presented_frame_t>& frames);

// The frames the render thread presents from now until the configuration has
// enough of them (or its longest wait is over), with the seconds that took.
std::vector<presented_frame_t> watch_frames(const config_t& config, double& seconds);
