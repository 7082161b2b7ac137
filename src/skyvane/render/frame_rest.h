// The render thread between two frames: none while the picture changes;
// otherwise a wait, costing nothing, until something may change it.
#pragma once

// Returns once the next frame is due: at once after a frame whose points
// still glide or fade (`changing`), or when a frame is asked for (by another
// thread, the window's handlers, or a frame that moved the camera);
// otherwise after a wait for such a request, for the next attempt at a
// missing mesh, or for the loop's end (a stop, a window that closes or
// fails). The window's events are handled meanwhile.
void rest_until_next_frame(bool changing);
