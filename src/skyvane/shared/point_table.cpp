#include "skyvane/shared/point_table.h"

lock_t point_lock;
point_t point_table[POINT_CAPACITY];
int32_t slot_cursor = 0;
bool table_open = false;
bool refusal_reported = false;
std::vector<point_instance_t> frame_points;
std::vector<int32_t> frame_slots;

namespace {

// The lock is made when the library is loaded, before any host call can
// reach it, and is never deleted while the library is loaded.
const bool point_lock_ready = (lock_init(point_lock), true);

} // namespace
