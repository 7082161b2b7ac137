// One frame of the render loop: clear, camera, the walk of the point table
// under its lock, one draw of every point outside it, the guides, the copy of
// its pixels when a host or the P key asked, and the present.
#pragma once

#include "body/point_instance.h"
#include "skyvane/render/render_target.h"

#include <vector>

// How long the load of the mesh waits after one failed, before the next
// attempt; the mesh file may be put in place meanwhile.
constexpr double LOAD_RETRY_SECONDS = 1.0;

// Clears the frame while the window is held, as the driver's first draw after
// a swap asks for its size; false once the window or its connection has
// failed, when nothing more may be drawn.
bool clear_held_window(const render_target_t& target);

void render_frame();
