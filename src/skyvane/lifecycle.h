// The run of the library: start, stop and the render thread's handle.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <cstdint>

// A render thread has been started and no stop has yet seen it end.
extern bool running;
// Set by stop; the render loop ends before its next frame.
extern std::atomic<bool> stop_requested;
// Set when the process exits while the library runs; the render thread then
// skips what is left of its set-up.
extern std::atomic<bool> process_exiting;
// The render thread of the latest start; null when none is alive or unreleased.
extern thread_t* render_thread;
// What view_state reports: start sets it opening, the render thread open,
// closed or failed, and a stop that saw the thread end stopped.
extern std::atomic<int32_t> current_view_state;

// How long stop waits for the render thread.
constexpr uint32_t STOP_WAIT_MILLISECONDS = 500;

// The window size handed to the render thread. start allocates it and the
// render thread frees it once it has read it.
struct window_size_t {
    float width;
    float height;
};

// Makes process exit stop the render thread before the exit-time teardown
// registered so far runs: the library's own statics, and the GL driver that a
// window loaded. Called once, after the first window of the process opens.
void stop_render_thread_first_at_exit();
