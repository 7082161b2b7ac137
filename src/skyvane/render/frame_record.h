// The records of the last walk, which every frame draws, and the slot of each
// for the view's picking. A record's scale is the one its mesh is drawn at:
// the point's own times the host's point size. Only the render thread touches them while it runs;
// start empties them and gives them room for every slot before it begins, and
// they keep that room from run to run.
#pragma once

#include "body/point_instance.h"

#include <cstdint>
#include <vector>

extern std::vector<point_instance_t> frame_points;
extern std::vector<uint64_t> frame_slots;
