// The run of the library: start, stop and view_state on the host's side.
#pragma once

#include <cstdint>

// How long stop waits for the render thread.
constexpr uint32_t STOP_WAIT_MILLISECONDS = 500;
