// The render thread: it owns the window, the GL context and every GL call.
#pragma once

#include <cstdint>

// Entry of the render thread; the argument is a window_size_t it takes over.
// Returns 0 after a normal end, 0xFFFFFFFF after a failed set-up.
uint32_t render_thread_main(void* argument);
