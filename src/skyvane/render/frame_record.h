// The frame record: what a frame works in, from the walk through the draw to
// the pick and the click handler, as one value kept from run to run for the
// room it has grown.
#pragma once

#include "body/draw_points.h"
#include "body/point_instance.h"
#include "raster/cpu_raster.h"

#include <cstdint>
#include <vector>

struct frame_record_t {
    // The last walk's records, one per live point in slot order, and the
    // slot of each. A record's scale is the one its mesh is drawn at: the
    // point's own times the host's point size.
    std::vector<point_instance_t> points;
    std::vector<uint64_t> slots;
    // The draw's decisions for the records it drew through GL (where each
    // fell in the view, its path after the culling), the sorted groups, the
    // culling's tiles and the pool of threads that share the work.
    draw_scratch_t scratch;
    // The CPU way's state, with the visibility buffer of its last splat.
    cpu_raster_t raster;
};

// The render thread's record. Only the render thread touches it while it
// runs; start reserves its room before the thread begins. The walk writes
// points and slots under point_lock, so a thread holding the lock may read
// them.
extern frame_record_t frame_record;

// Bytes the record holds for each slot it has room for.
uint64_t frame_record_bytes_per_slot();

// Lays a cloud at rest out in the CPU way's spatial order, its points and
// slots together, once its sort has finished, so that the splat reads the
// records in sequence. The new records are built beside the old ones and
// swapped in under point_lock; where the room cannot be had, the records
// stay as they are.
void lay_out_frame_record(frame_record_t& frame);

// Empties the record's points and slots and gives them room for exactly
// `slots` records, so that no walk allocates. False when the memory cannot be had,
// with the record as it was.
bool reserve_frame_record(frame_record_t& frame, uint64_t slots);
