// What the host asks of the view between frames: where the camera looks,
// a fit of every point, the guides and the size points are drawn at. The
// host's calls write it from any thread, each asking for the frame that
// applies it; the render thread takes it at the start of each frame.
#pragma once

#include "body/point_size.h"

#include <atomic>
#include <cstdint>
#include <glm/glm.hpp>

// A camera request the next frame applies: an aim from an eye at a target,
// then a fit of every point, each when asked.
struct camera_request_t {
    bool aim;
    glm::vec3 eye;
    glm::vec3 target;
    bool fit;
};

// start opens the requests with nothing asked and the guides off; stop
// closes them, and a closed box refuses every request.
void open_view_requests();
void close_view_requests();

// False outside a run. A later aim replaces an earlier one and any fit asked
// before it; a fit asked after an aim applies after it.
bool request_aim(glm::vec3 eye, glm::vec3 target);
bool request_fit();
// The request since the last take; nothing asked gives a request of neither.
camera_request_t take_camera_request();

// The SKYVANE_GUIDE_ flags drawn; set_guides (through request_guides, false
// outside a run) and the G key write them, and every frame reads them.
extern std::atomic<uint32_t> guide_flags;
bool request_guides(uint32_t flags);

// The size every point is drawn at: set_point_size writes it from any thread
// at any time, during a run or outside one, and every frame that draws
// points reads it once. It holds across runs: start leaves it as it is.
extern std::atomic<point_size_t> point_size_setting;
