// The benchmarks' sizes for the full run and for the smoke run.
#include "config.h"

#include "skyvane/host/points.h"

// Sets every field, since config_t has no default initialisers and a number left out would be
// indeterminate.
config_t full_config() {
    config_t c;
    c.op_levels = {0, 10000, POINT_CAPACITY};
    c.thread_counts = {1, 2, 4};
    c.op_seconds = 0.5;
    c.frame_levels = {0, 1000, 10000, POINT_CAPACITY};
    // Order matters: bench_frame_capture takes the second entry, here 10000 points.
    c.presented_levels = {1000, 10000, POINT_CAPACITY};
    c.min_frames = 30;
    c.min_frame_seconds = 2.0;
    c.max_frame_seconds = 30.0;
    c.busy_points = 10000;
    c.busy_seconds = 3.0;
    c.cycles = 100;
    c.cycle_points = 1000;
    c.memory_points = POINT_CAPACITY;
    c.micro_min_seconds = 0.2;
    c.large_table = 1000000;
    c.draw_points = POINT_CAPACITY;
    c.draw_million = true;
    c.raster_points = 1000000;
    c.raster_many = 10000000;
    // A default only: main overwrites it from `--raster`, and clears draw_large for `--no-large`.
    c.raster_only = false;
    c.draw_large = true;
    c.sized_points = 100000;
    c.sized_runs = 5;
    c.large_view_levels = {1000, 10000, 100000, 1000000, 2000000, 10000000};
    c.orbit_steps = 20;
    return c;
}

// Must set the same fields as full_config, for the same reason.
config_t smoke_config() {
    config_t c;
    c.op_levels = {0, 100};
    c.thread_counts = {1, 2};
    c.op_seconds = 0.01;
    c.frame_levels = {0, 100};
    // With a single entry, bench_frame_capture falls back to this one.
    c.presented_levels = {100};
    c.min_frames = 3;
    // With no minimum time, the draw path's measurement stops as soon as its three frames are
    // drawn.
    c.min_frame_seconds = 0.0;
    c.max_frame_seconds = 10.0;
    c.busy_points = 100;
    c.busy_seconds = 0.05;
    c.cycles = 2;
    c.cycle_points = 10;
    c.memory_points = 100;
    c.micro_min_seconds = 0.001;
    c.large_table = 5000;
    c.draw_points = 100;
    c.draw_million = false;
    c.raster_points = 100;
    c.raster_many = 0;
    c.raster_only = false;
    c.draw_large = true;
    c.sized_points = 1000;
    c.sized_runs = 1;
    c.large_view_levels = {1000};
    c.orbit_steps = 3;
    return c;
}
