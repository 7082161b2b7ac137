// Input from the served view's pages, handed from the server's threads to
// the render thread, which alone applies it, as the window's own input.
#pragma once

#include <cstddef>
#include <cstdint>

enum class viewer_input_kind_t { move, press, release, wheel, key, leave, resize };

// The buttons as the window names them.
enum class viewer_button_t { left, middle, right };

// One event. x and y are view pixels from the top left (move, press,
// release), `amount` the wheel's steps up, `key` one of R F G I H,
// width and height a new view size (resize).
struct viewer_input_t {
    viewer_input_kind_t kind;
    viewer_button_t button;
    double x;
    double y;
    double amount;
    char key;
    int32_t width;
    int32_t height;
};

// Events waiting at once; past this many a new event other than a move is
// dropped (moves are merged into the last waiting move).
constexpr size_t VIEWER_INPUT_CAPACITY = 1024;

// Any thread: queues the event for the next frame, and asks for that frame
// (an idle view waits for one). A move right after a waiting move replaces
// it, as only where the cursor ends matters to both the orbit and the
// picking. False when the queue is full.
bool queue_viewer_input(const viewer_input_t& input);

// The render thread, once a frame: takes every waiting event, oldest first,
// into `taken`, which holds VIEWER_INPUT_CAPACITY events.
void take_viewer_input(viewer_input_t* taken, size_t& count);

// Empties the queue: start calls it, so a run begins without the last one's
// input.
void clear_viewer_input();
