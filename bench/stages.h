// The benchmark stages, in the order bench_main runs them.
#pragma once

#include "config.h"
#include "table.h"

#include <cstdint>
#include <vector>

// Start to first frame, stop latency and resident memory over start/stop
// cycles of the library's own render thread.
void bench_lifecycle(const config_t& config, table_t& table, double resident_at_load);

// One run of the library per point count: the render thread's frames with a
// quiet host, point calls from host threads, and frames lost to a busy host.
void bench_live(const config_t& config, table_t& table);

// Point calls from `threads` host threads at once over the given live slots,
// for `seconds` per operation.
void bench_point_ops(double seconds, table_t& table, const std::vector<uint64_t>& slots,
                     int32_t live, int threads);
// create_point with clear_point of what it created, which keeps the count.
void bench_create_clear(double seconds, table_t& table, int32_t live, int threads);

// update_points and set_colors over every given slot, one call after
// another for `seconds`.
void bench_array_calls(double seconds, table_t& table, const std::vector<uint64_t>& slots);

// Frames while host threads stream update_point, and while one host thread
// moves every point at 60 Hz.
void bench_busy_host(const config_t& config, table_t& table, const std::vector<uint64_t>& slots);

// The library's frame in a window of its own, at the initial view and
// zoomed in.
void bench_frames_alone(const config_t& config, table_t& table);

// The draw path over scenes handed to it as records, in the window of the
// frames alone.
void bench_draw_scenes(const config_t& config, table_t& table);

// The GL way and the CPU way over the same scenes, with the CPU way's steps.
void bench_raster_scenes(const config_t& config, table_t& table);

// The frames per second that show every live point, with a quiet host and
// with a host thread moving every point as fast as it can.
void bench_presented(const config_t& config, table_t& table);

// The frames presented with no frame call waiting and with a host reading
// every frame, the waits of read_frame and save_screenshot, and the paced
// frames of an offscreen view.
void bench_frame_capture(const config_t& config, table_t& table);
// One pick against a table's records, and the frames presented with the
// cursor off the window and over the points.
void bench_picking(const config_t& config, table_t& table);
// A view of config.large_table points: frames quiet and with a host moving
// every point, host call latency while it draws, and memory per slot.
void bench_million(const config_t& config, table_t& table);

// Views of config.large_view_levels points of a terrain: the wait of
// update_point while each draws, and an orbit step from look_at to the frame
// that shows it.
void bench_large_views(const config_t& config, table_t& table);

// Google Benchmark cases for the CPU-side pieces, reported into the table.
void bench_micro(const config_t& config, table_t& table);

// A cloud of unit-cube points sized to the scene and in pixels: from its
// creation and fit_view to the first frame that shows every point, and the
// frames after it.
void bench_point_sizes(const config_t& config, table_t& table);
