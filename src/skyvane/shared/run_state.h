// The run's signals between the host's start/stop and the render thread.
// Any thread may read or write them: each is atomic.
#pragma once

#include <atomic>
#include <cstdint>

// Set by stop; the render loop ends before its next frame.
extern std::atomic<bool> stop_requested;
// Set when the process exits while the library runs; the render thread then
// skips what is left of its set-up.
extern std::atomic<bool> process_exiting;
// What view_state reports: start sets it opening, the render thread open,
// closed or failed, and a stop that saw the thread end stopped.
extern std::atomic<int32_t> current_view_state;
