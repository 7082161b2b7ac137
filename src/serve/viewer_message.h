// The messages a served page sends, as text: what each means, and which
// are refused. A message is one of
//   ack                      a frame was drawn
//   move X Y                 the cursor is at X, Y (view pixels from the top left)
//   leave                    the cursor left the page
//   down B X Y | up B X Y    button B (0 left, 1 middle, 2 right) went down or up
//   wheel STEPS              the wheel turned, STEPS up (negative: down)
//   key K                    the key K (R, F, G, I or H) was pressed
//   size W H                 the page shows W x H view pixels
#pragma once

#include "skyvane/shared/viewer_input.h"

#include <cstddef>

// A longer message is refused unread.
constexpr size_t MOST_VIEWER_MESSAGE_BYTES = 64;
// Positions are refused beyond this many pixels outside the view's largest
// size; a drag may leave the page, but not by that much.
constexpr double MOST_VIEWER_POSITION = 65536.0;
constexpr double MOST_WHEEL_STEPS = 100.0;
// The largest view a page may ask for, on each side: the framebuffer's
// memory is the host's.
constexpr int MOST_VIEWER_SIDE = 4096;

enum class viewer_message_kind_t { ack, input, malformed, oversized, out_of_range };

struct viewer_message_t {
    viewer_message_kind_t kind;
    viewer_input_t input; // for input
};

viewer_message_t parse_viewer_message(const char* text, size_t length);

// Why a refused message was refused, as the dropped message's line says it.
const char* refusal_reason(viewer_message_kind_t kind);
