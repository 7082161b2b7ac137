// The run of the library: start, stop and the render thread's handle.
#pragma once

#include "platform/platform.h"

#include <atomic>

// A render thread has been started and no stop has yet seen it end.
extern bool running;
// Set by stop; the render loop ends before its next frame.
extern std::atomic<bool> stop_requested;
// The render thread of the latest start; null when none is alive or unreleased.
extern thread_t* render_thread;

// How long stop waits for the render thread.
constexpr uint32_t STOP_WAIT_MILLISECONDS = 500;

// The window size handed to the render thread. start allocates it and the
// render thread frees it once it has read it.
struct window_size_t {
    float width;
    float height;
};

// Set by the render thread when its window attempt is over: the window is
// open and the GL driver kept, or it could not be opened. start clears it.
extern std::atomic<bool> window_attempted;
// A window of this process has loaded the GL driver, which is kept loaded
// from then on, and the exit handler is registered after the driver's own.
extern std::atomic<bool> gl_driver_kept;

// How long a host thread that started the library and exits before the first
// window is open waits for the window attempt to end.
constexpr uint32_t FIRST_WINDOW_WAIT_MILLISECONDS = 10000;

// Makes process exit stop the render thread before the exit-time teardown
// registered so far runs: the library's own statics, and the GL driver that a
// window loaded. Called once, after the first window of the process opens.
void stop_render_thread_first_at_exit();
