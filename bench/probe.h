// What the render thread did, seen from outside the library: the linker
// routes its glfwSwapBuffers and its try-lock and release of point_lock
// through the wrappers in probe.cpp, which note one record per presented frame.
#pragma once

#include <cstdint>
#include <vector>

struct frame_record_t {
    double swap_begin; // seconds on the steady clock
    double swap_end;
    double lock_taken; // when the frame's try-lock succeeded; 0 without the lock
    double lock_held;  // seconds from there to the release
    bool tried;        // the frame tried point_lock (the start-up's black frame does not)
    bool locked;       // and got it
};

// Frames presented since the program began; the index of the next record.
uint64_t frames_presented();

// The records [begin, end); at most FRAME_RING_SIZE of the most recent frames
// are kept, so a window must be read before that many more frames follow.
constexpr uint64_t FRAME_RING_SIZE = 1 << 16;
std::vector<frame_record_t> frames_between(uint64_t begin, uint64_t end);

// Seconds on the same steady clock the records use.
double steady_seconds();

// Frames with points that the try-lock lost to a busy host.
struct lost_frames_t {
    uint64_t tried;
    uint64_t lost;
    uint64_t longest_run; // consecutive lost frames
    double longest_gap;   // seconds between two presented frames that had the points
    double blank_share;   // share of the time on screen that lost frames took
};
lost_frames_t lost_frames(const std::vector<frame_record_t>& frames);

// Seconds from one presented frame to the next.
std::vector<double> frame_intervals(const std::vector<frame_record_t>& frames);

// Frames presented per second over the records.
double frames_per_second(const std::vector<frame_record_t>& frames);
