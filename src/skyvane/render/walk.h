// The CPU half of a frame: the table read into one record per live point.
#pragma once

#include "body/point_instance.h"
#include "body/point_size.h"
#include "body/work_pool.h"

#include <cstdint>
#include <vector>

// The walk holds point_lock for about this many slots at a time (some tens
// of microseconds to a few hundred, with every slot live): short enough for
// a host call's wait, long enough that handing the lock to a waiting call
// costs the walk little.
constexpr uint64_t WALK_HOLD_SLOTS = 16384;
// A stretch is read by the pool's threads together, in tasks of this many
// slots: the lock is held a share of the time one thread would hold it.
constexpr uint64_t WALK_TASK_SLOTS = 1024;

// Replaces the records with those of every live slot, in slot order, as
// drawn at `now`, and `slots` with the slot of each; free slots are passed over by their bits in
// live_bits, unread. The walk takes point_lock itself, once for every stretch of WALK_HOLD_SLOTS
// slots that holds live points, and lets a waiting host call have the lock in between, so the
// records can show a host's burst of calls partly applied. The vectors keep their storage, which
// start sizes for every slot, so a walk allocates nothing. The stretches are read by the tasks of
// `pool` while the caller holds the lock. True when a point walked may still look different
// later (point_changing): the picture goes on changing.
bool walk_points(std::vector<point_instance_t>& points, std::vector<uint64_t>& slots, double now,
                 work_pool_t& pool);

// The table's version (table_version) now.
uint64_t current_table_version();

// What the frame records hold since their last walk: the table's version
// read before that walk began, whether a point it walked was still gliding
// or fading, the size rule the records were then given and the diagonal it
// was made with. `records` names that walk for the life of the process.
struct walked_records_t {
    bool walked = false; // in this run
    uint64_t table_version = 0;
    bool changing = true;
    size_rule_t sizes{};
    double diagonal = 1.0;
    uint64_t records = 0;
};

// True when records walked and sized as `walked` says show the table at
// `version` under `sizes` as a new walk would: no point call went ahead
// since, none of them was moving or fading, and the sizes are the same.
bool walk_still_holds(const walked_records_t& walked, uint64_t version, const size_rule_t& sizes);
