// The size of the point table: what set_capacity asks for and start allocates.
#pragma once

#include <cstdint>

// Bytes that one slot costs the library in a run: its record in the table and
// its record among the frame's points.
uint64_t bytes_per_slot();

// Gives point_table, live_bits and the frame record room for `slots`
// slots, the record emptied and its published facts forgotten; the caller holds point_lock, with
// the table closed and no render thread. False, with everything as it was and a line printed saying
// how much was asked, when the memory cannot be had.
bool size_point_table(uint64_t slots);
