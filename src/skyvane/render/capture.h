// The end of a frame's drawing, before it is presented: its pixels are read
// for the host threads waiting for a frame, for the server's viewers, and for
// the P key, whose picture a short-lived thread of the library encodes and
// writes.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

// Reads the finished frame of that number, of `size` pixels, only when it
// was asked for: by a waiting host thread, by the server while it has
// viewers (it gets every frame, without waiting), or by the P key's request, which
// the frame whose picture is written clears. That picture is written as
// skyvane-NNNN.png in the current directory, NNNN the lowest number not
// taken there.
void capture_finished_frame(uint64_t number, glm::ivec2 size, bool& key_screenshot_requested);

// Waits for the picture the P key is still writing; the render thread calls
// it before it ends.
void finish_key_screenshots();
