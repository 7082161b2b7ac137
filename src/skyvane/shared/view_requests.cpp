// The camera and guide requests the host leaves for the next frame.
#include "skyvane/shared/view_requests.h"

#include "skyvane/shared/frame_request.h"

#include <mutex>

// Host calls leave camera requests under a mutex, and a frame collects them in one take that
// empties the box. Each request is stored before its frame is asked for, so that frame finds it.
// The guide flags and the point size are separate atomics read directly, and of those two only the
// flags pass through the open check and are reset by a new run.
std::atomic<uint32_t> guide_flags{0};
std::atomic<point_size_t> point_size_setting{DEFAULT_POINT_SIZE};

namespace {

std::mutex requests_mutex;
bool requests_open = false;
camera_request_t pending{};
// Read without the mutex by every frame, so a frame with nothing asked
// costs one load.
std::atomic<bool> anything_pending{false};

} // namespace

void open_view_requests() {
    const std::lock_guard<std::mutex> hold(requests_mutex);
    requests_open = true;
    pending = camera_request_t{};
    anything_pending = false;
    guide_flags = 0;
}

void close_view_requests() {
    const std::lock_guard<std::mutex> hold(requests_mutex);
    // What is still pending stays takeable after the close; the next open discards it.
    requests_open = false;
}

bool request_aim(glm::vec3 eye, glm::vec3 target) {
    {
        const std::lock_guard<std::mutex> hold(requests_mutex);
        if (!requests_open)
            return false;
        pending = camera_request_t{true, eye, target, false};
        anything_pending = true;
    }
    request_frame();
    return true;
}

bool request_fit() {
    {
        const std::lock_guard<std::mutex> hold(requests_mutex);
        if (!requests_open)
            return false;
        pending.fit = true;
        anything_pending = true;
    }
    request_frame();
    return true;
}

camera_request_t take_camera_request() {
    // A request that lands just after this load is not lost: it stays pending, and the frame it
    // asks for takes it.
    if (!anything_pending)
        return camera_request_t{};
    const std::lock_guard<std::mutex> hold(requests_mutex);
    const camera_request_t taken = pending;
    pending = camera_request_t{};
    // Cleared under the same lock as the copy; done outside it, this could wipe the mark of a
    // request that came in between and leave that one waiting.
    anything_pending = false;
    return taken;
}

bool request_guides(uint32_t flags) {
    {
        const std::lock_guard<std::mutex> hold(requests_mutex);
        if (!requests_open)
            return false;
        guide_flags = flags;
    }
    request_frame();
    return true;
}
