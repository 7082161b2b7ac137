// One frame of the render loop: clear, camera, the walk of the point table
// under its lock, one draw of every point outside it, and the swap.
#pragma once

#include "body/point_instance.h"

#include <vector>

// How long the load of the mesh waits after one failed, before the next
// attempt; the mesh file may be put in place meanwhile.
constexpr double LOAD_RETRY_SECONDS = 1.0;

// The records of the last walk, which every frame draws; start empties them.
// The render thread writes them only while it holds point_lock, so a thread
// that holds the lock may read them.
extern std::vector<point_instance_t> frame_points;

// Forgets the GL objects and load failures of an earlier context; called
// once by every render thread before its first frame.
void reset_frame_state();

void render_frame();
