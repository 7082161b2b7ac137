// The CPU half of a frame: the table read into one record per live point.
#pragma once

#include "body/point_instance.h"

#include <cstdint>
#include <vector>

// The walk holds point_lock for about this many slots at a time (some tens
// of microseconds to a few hundred, with every slot live): short enough for
// a host call's wait, long enough that handing the lock to a waiting call
// costs the walk little.
constexpr uint64_t WALK_HOLD_SLOTS = 16384;

// Replaces the records with those of every live slot, in slot order, as
// drawn at `now`, and `slots` with the slot of each; free slots are passed over by their bits in
// live_bits, unread. The walk takes point_lock itself, once for every stretch of WALK_HOLD_SLOTS
// slots that holds live points, and lets a waiting host call have the lock in between, so the
// records can show a host's burst of calls partly applied. The vectors keep their storage, which
// start sizes for every slot, so a walk allocates nothing. True when a point walked may
// still look different later (point_changing): the picture goes on changing.
bool walk_points(std::vector<point_instance_t>& points, std::vector<uint64_t>& slots, double now);
