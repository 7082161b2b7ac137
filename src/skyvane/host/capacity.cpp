// set_capacity and capacity, and the table's size for the next start.
#include "skyvane/host/capacity.h"

#include "messages/messages.h"
#include "skyvane.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/shared/frame_times.h"
#include "skyvane/shared/point_table.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Rounds up to whole 64-bit words: 128 slots need 2, 130 need 2 + 1 = 3. Adding the remainder test
// instead of 63 beforehand cannot overflow for a huge count.
uint64_t words_of(uint64_t slots) {
    return slots / 64 + (slots % 64 != 0);
}

// Multiplies as doubles, since this also reports counts whose byte total would overflow 64 bits.
void print_not_allocated(uint64_t slots) {
    const double bytes = static_cast<double>(slots) * static_cast<double>(bytes_per_slot());
    print_message(message_t::table_not_allocated, slots, bytes / (1024.0 * 1024.0),
                  bytes_per_slot());
}

} // namespace

uint64_t bytes_per_slot() {
    return sizeof(point_t) + frame_record_bytes_per_slot();
}

bool size_point_table(uint64_t slots) {
    // With the capacity unchanged the table and live_bits keep their memory and their old
    // contents; open_point_table resets both afterwards.
    if (point_table != nullptr && slots == point_capacity) {
        if (reserve_frame_record(frame_record, slots)) {
            forget_frame_facts();
            return true;
        }
        print_not_allocated(slots);
        return false;
    }
    // Beyond this the byte count of an array does not fit the address space.
    if (slots > static_cast<uint64_t>(PTRDIFF_MAX) / bytes_per_slot()) {
        print_not_allocated(slots);
        return false;
    }
    // malloc leaves the records uninitialised, so the caller must mark every slot free before
    // anything reads them.
    auto* table = static_cast<point_t*>(std::malloc(static_cast<size_t>(slots) * sizeof(point_t)));
    std::vector<uint64_t> bits;
    try {
        // A null table takes the same path as a failed resize; free accepts the null.
        if (table == nullptr)
            throw std::bad_alloc();
        bits.resize(static_cast<size_t>(words_of(slots)));
    } catch (const std::exception&) {
        std::free(table);
        print_not_allocated(slots);
        return false;
    }
    // Last, as it cannot be undone: the record's old room is given back.
    if (!reserve_frame_record(frame_record, slots)) {
        std::free(table);
        print_not_allocated(slots);
        return false;
    }
    // Nothing from here on can fail: swap allocates nothing, and the old bits are released with
    // the local vector.
    std::free(point_table);
    point_table = table;
    point_capacity = slots;
    live_bits.swap(bits);
    forget_frame_facts();
    return true;
}

// Only records the wish, which the next start applies. Both refusals print after the lock is
// released, so printing never holds up a thread that wants the table.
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
