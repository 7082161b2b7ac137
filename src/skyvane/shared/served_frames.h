// Finished frames handed from the render thread to the server's encoder: a
// mailbox of one, so the newest frame replaces one not yet taken and the
// render thread never waits for the encoder.
#pragma once

#include "skyvane/shared/frame_capture.h"

#include <cstdint>
#include <memory>

// The server opens the mailbox while it has viewers to feed, and closes it
// when it has none; a closed mailbox wants no frame.
void want_served_frames(bool wanted);

// For the render thread: one relaxed load, so a view nobody watches reads
// no pixels for the server.
bool served_frame_wanted();

// For the render thread: the frame of that number, just drawn.
void offer_served_frame(std::shared_ptr<const captured_frame_t> frame, uint64_t number);

// For the encoder: waits up to `seconds` for a frame newer than `after`;
// false when none came, or when stop_waiting was called since the last
// take.
bool take_served_frame(std::shared_ptr<const captured_frame_t>& frame, uint64_t& number,
                       uint64_t after, double seconds);

// Ends the encoder's wait at once; the next take waits again.
void stop_waiting_for_served_frames();
