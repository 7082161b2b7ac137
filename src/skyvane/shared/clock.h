// The library's clock: the counter in seconds, on any thread.
#pragma once

#include <cstdint>

// Ticks per second of the counter. Only start writes it, before it creates
// the render thread, so any thread reads it without a lock.
extern int64_t counter_frequency;

// Seconds on the performance counter; only differences are meaningful, also
// across threads. 0.0 when the counter cannot be read.
double now_seconds();
