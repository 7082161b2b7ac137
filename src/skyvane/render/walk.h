// The CPU half of a frame: the table read into one record per live point.
#pragma once

#include "body/point_instance.h"

#include <vector>

// Replaces the records with those of every live slot, in slot order, as
// drawn at `now`. The walk takes point_lock itself, once for every stretch
// of WALK_CHUNK_SLOTS slots that holds live points, and lets a waiting host
// call have the lock between two stretches: the records can show a host's
// burst of calls partly applied. The vector keeps its storage, which start
// sizes for every slot, so a walk allocates nothing.
void walk_points(std::vector<point_instance_t>& points, double now);
