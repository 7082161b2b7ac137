// One frame of the render loop: clear, camera, the walk of the point table
// with its builds, fades and glides, and the swap.
#pragma once

// How long the builds of new points wait after one failed, before the next
// attempt; the mesh file may be put in place meanwhile.
constexpr double BUILD_RETRY_SECONDS = 1.0;

// Forgets the GL objects and build failures of an earlier context; called
// once by every render thread before its first frame.
void reset_frame_state();

void render_frame();
