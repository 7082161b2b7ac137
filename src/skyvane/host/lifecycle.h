// How long stop waits for the render thread (start, stop and view_state
// are in lifecycle.cpp).
#pragma once

#include <cstdint>

// How long stop waits for the render thread.
constexpr uint32_t STOP_WAIT_MILLISECONDS = 500;
