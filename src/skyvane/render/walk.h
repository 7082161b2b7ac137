// The CPU half of a frame: the table read into one record per live point.
#pragma once

#include "body/point_instance.h"

#include <vector>

// Replaces the records with those of every live slot, in slot order, as
// drawn at `now`, and `slots` with the slot of each. The caller holds
// point_lock; the vectors keep their storage, so a walk allocates only when
// the live count passes its largest so far.
void walk_points(std::vector<point_instance_t>& points, std::vector<int32_t>& slots, double now);
