// The point table and point_lock.
#include "skyvane/shared/point_table.h"

lock_t point_lock;
point_t* point_table = nullptr;
uint64_t point_capacity = POINT_CAPACITY;
uint64_t capacity_asked = POINT_CAPACITY;
uint64_t live_points = 0;
uint64_t table_version = 0;
std::vector<uint64_t> live_bits;
uint64_t slot_cursor = 0;
bool table_open = false;
bool refusal_reported = false;

namespace {

// The lock is made when the library is loaded, before any host call can
// reach it, and is never deleted while the library is loaded.
const bool point_lock_ready = (lock_init(point_lock), true);

} // namespace
