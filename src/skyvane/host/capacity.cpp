// set_capacity and capacity, and the table's size for the next start.
#include "skyvane/host/capacity.h"

#include "messages/messages.h"
#include "skyvane.h"
#include "skyvane/render/frame_records.h"
#include "skyvane/shared/point_table.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

uint64_t words_of(uint64_t slots) {
    return slots / 64 + (slots % 64 != 0);
}

void print_not_allocated(uint64_t slots) {
    const double bytes = static_cast<double>(slots) * static_cast<double>(bytes_per_slot());
    print_message(message_t::table_not_allocated, slots, bytes / (1024.0 * 1024.0),
                  bytes_per_slot());
}

} // namespace

uint64_t bytes_per_slot() {
    return sizeof(point_t) + sizeof(point_instance_t) + sizeof(uint64_t);
}

bool size_point_table(uint64_t slots) {
    if (point_table != nullptr && slots == point_capacity && frame_points.capacity() >= slots &&
        frame_slots.capacity() >= slots) {
        frame_points.clear();
        frame_slots.clear();
        return true;
    }
    // Beyond this the byte count of an array does not fit the address space.
    if (slots > static_cast<uint64_t>(PTRDIFF_MAX) / bytes_per_slot()) {
        print_not_allocated(slots);
        return false;
    }
    auto* table = static_cast<point_t*>(std::malloc(static_cast<size_t>(slots) * sizeof(point_t)));
    std::vector<uint64_t> bits;
    std::vector<point_instance_t> records;
    std::vector<uint64_t> record_slots;
    try {
        if (table == nullptr)
            throw std::bad_alloc();
        bits.resize(static_cast<size_t>(words_of(slots)));
        records.reserve(static_cast<size_t>(slots));
        record_slots.reserve(static_cast<size_t>(slots));
    } catch (const std::exception&) {
        std::free(table);
        print_not_allocated(slots);
        return false;
    }
    std::free(point_table);
    point_table = table;
    point_capacity = slots;
    live_bits.swap(bits);
    frame_points.swap(records);
    frame_slots.swap(record_slots);
    return true;
}

extern "C" bool set_capacity(uint64_t slots) {
    lock_acquire(point_lock);
    const bool in_run = table_open;
    if (!in_run && slots > 0)
        capacity_asked = slots;
    lock_release(point_lock);
    if (in_run) {
        print_message(message_t::capacity_during_run);
        return false;
    }
    if (slots == 0) {
        print_message(message_t::capacity_zero);
        return false;
    }
    return true;
}

extern "C" uint64_t capacity(void) {
    lock_acquire(point_lock);
    const uint64_t slots = capacity_asked;
    lock_release(point_lock);
    return slots;
}
