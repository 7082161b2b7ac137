#pragma once

#include <cstdint>

// Ticks per second of the counter, read by start.
extern int64_t counter_frequency;

// Seconds on the performance counter; only differences are meaningful, also
// across threads. 0.0 when the counter cannot be read.
double now_seconds();
