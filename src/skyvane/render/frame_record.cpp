// The render thread's frame record, and the room the host reserves in it.
#include "skyvane/render/frame_record.h"

#include "skyvane/shared/point_table.h"

#include <new>
#include <stdexcept>

frame_record_t frame_record;

uint64_t frame_record_bytes_per_slot() {
    return sizeof(point_instance_t) + sizeof(uint64_t);
}

bool reserve_frame_record(frame_record_t& frame, uint64_t slots) {
    // Kept only at the same size: a smaller table gives back a larger one's room.
    if (frame.points.capacity() == slots && frame.slots.capacity() == slots) {
        frame.points.clear();
        frame.slots.clear();
        return true;
    }
    std::vector<point_instance_t> points;
    std::vector<uint64_t> record_slots;
    try {
        points.reserve(static_cast<size_t>(slots));
        record_slots.reserve(static_cast<size_t>(slots));
    } catch (const std::exception&) {
        return false;
    }
    frame.points.swap(points);
    frame.slots.swap(record_slots);
    return true;
}

void lay_out_frame_record(frame_record_t& frame) {
    spatial_order_t& spatial = frame.raster.spatial;
    if (!order_to_lay_out(spatial, frame.points.size()))
        return;
    // The same room as the records', so that no later walk allocates.
    std::vector<point_instance_t> points;
    std::vector<uint64_t> slots;
    try {
        points.reserve(frame.points.capacity());
        slots.reserve(frame.slots.capacity());
    } catch (const std::exception&) {
        note_laid_out(spatial, false);
        return;
    }
    lay_out_in_order(spatial.order, frame.points, points, frame.scratch.pool);
    lay_out_in_order(spatial.order, frame.slots, slots, frame.scratch.pool);
    lock_acquire_first(point_lock);
    frame.points.swap(points);
    frame.slots.swap(slots);
    lock_release(point_lock);
    note_laid_out(spatial, true);
}
