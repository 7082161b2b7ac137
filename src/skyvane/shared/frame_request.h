// The other threads' request for a new frame: any call that may change the
// picture (a point, the camera, the guides) or that waits for a frame's
// pixels asks for one, and a render thread with nothing else to draw waits
// for it.
#pragma once

#include "platform/wake.h"

#include <atomic>

extern std::atomic<bool> frame_requested;

// Any thread, after its change is in place. A burst of calls finds the
// request made already: one load, and no write to what the render thread
// reads; only the first call since the last frame began wakes the thread.
inline void request_frame() {
    if (!frame_requested.load() && !frame_requested.exchange(true))
        wake_render_thread();
}

// The render thread: takes the request as a frame begins, which then shows
// every change made before.
inline bool take_frame_request() {
    return frame_requested.exchange(false);
}

// The render thread: whether a request waits, without taking it.
inline bool frame_request_waiting() {
    return frame_requested.load();
}
