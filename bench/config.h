// How much each benchmark does: the full run of `make bench`, or the tiny one
// that only keeps every benchmark compiling and running.
#pragma once

#include <cstdint>
#include <vector>

struct config_t {
    std::vector<int32_t> op_levels;          // live points drawn while the host calls
    std::vector<int> thread_counts;          // host threads calling at once
    double op_seconds;                       // per operation, thread count and level
    std::vector<int32_t> frame_levels;       // live points per frame measurement
    std::vector<int32_t> presented_levels;   // live points per frames-presented measurement
    uint64_t min_frames;                     // each frame measurement spans at least these
    double min_frame_seconds;                // and at least this long
    double max_frame_seconds;                // but stops here
    int32_t busy_points;                     // live points while the host keeps the lock busy
    double busy_seconds;                     // per busy-host scenario
    int cycles;                              // start/stop cycles
    int32_t cycle_points;                    // points created in each cycle
    int32_t memory_points;                   // points for the resident-memory figure
    double micro_min_seconds;                // Google Benchmark's minimum time per case
    uint64_t large_table;                    // slots (and live points) of the large-table rows
    int32_t draw_points;                     // records of the draw path's lattice scenes
    bool draw_million;                       // the draw path also takes a million records
    bool draw_large;                         // and the lattice at scale 30
    int32_t raster_points;                   // records of the random cube and the terrain
    int32_t raster_many;                     // of the many small points (0: none)
    bool raster_only;                        // the frames alone are only the two ways' scenes
    int32_t sized_points;                    // unit-cube points of the point-size runs
    int sized_runs;                          // runs per point size
    std::vector<uint64_t> large_view_levels; // points of the large views
    int orbit_steps;                         // orbit steps timed per large view, at least
};

config_t full_config();
config_t smoke_config();
