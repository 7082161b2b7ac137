// One frame of the render loop: clear, camera, the walk of the point table
// under its lock, one draw of every point outside it, the guides, the copy of
// its pixels when a host or the P key asked, and the present.
#pragma once

#include "skyvane/render/frame_record.h"
#include "skyvane/render/render_target.h"

// How long the load of the mesh waits after one failed, before the next
// attempt; the mesh file may be put in place meanwhile.
constexpr double LOAD_RETRY_SECONDS = 1.0;

// Clears the frame while the window is held, as the driver's first draw after
// a swap asks for its size; false once the window or its connection has
// failed, when nothing more may be drawn.
bool clear_held_window(const render_target_t& target);

// Draws one frame, walking, drawing and picking in `record`, and publishes
// its facts (frame_times.h); true when its points may still look different
// later (they glide or fade), so the next frame is due at once.
bool render_frame(frame_record_t& record);

// Seconds until a frame is due to try the missing mesh again: 0 when one is
// due now, negative when none is (the mesh is loaded or can never be, or no
// point is live; a new point asks for a frame itself).
double seconds_to_mesh_attempt(double now);
