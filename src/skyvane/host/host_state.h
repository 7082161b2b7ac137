// What only the host's start and stop touch, on the host's thread (and the
// exit handler that stops the render thread in their place); no lock.
#pragma once

#include "platform/platform.h"

// A render thread has been started and no stop has yet seen it end.
extern bool running;
// The render thread of the latest start; null when none is alive or unreleased.
extern thread_t* render_thread;
