// Frames handed from the render thread to host threads that asked for them
// (save_screenshot, read_frame), and the view's framebuffer size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One frame's pixels as GL reads them: RGBA8, rows from the bottom up.
struct captured_frame_t {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> rgba;
};

// Copies the frame's rows from the top, `channels` (3 or 4) bytes a pixel;
// a fourth channel is 255, as the window shows every pixel opaque.
void copy_rows_from_top(const captured_frame_t& frame, uint8_t* out, int channels);

// start opens the box; stop closes it, and a closed box refuses every wait.
void open_frame_capture();
void close_frame_capture();

enum class capture_result_t { captured, not_running, no_view, timed_out };

// Asks for a frame and waits for the first one the render thread begins
// after this call, and gives it once it is drawn: that frame shows every
// call made before this one. The wait lasts as long as the view's frames
// take, and ends with timed_out once it gives up (wait_stalled_for in
// frame_times.h), with how long no frame finished in `quiet_seconds`. Any
// number of threads may wait at once; frames are read only while one waits.
// Ends early with no_view once the view is neither opening nor open.
capture_result_t wait_for_next_frame(std::shared_ptr<const captured_frame_t>& frame,
                                     double& quiet_seconds);

// What a wait would meet now, without waiting: not_running, no_view, or
// captured when a frame can come.
capture_result_t capture_state();

// For the render thread, when a frame begins: the frame's number.
uint64_t begin_frame();
// For the render thread: true while a host thread waits for a frame. One
// load, so a frame that nobody asked for costs nothing more.
bool frame_wanted();
// For the render thread: hands over the frame of that number, just drawn.
void deliver_frame(std::shared_ptr<const captured_frame_t> frame, uint64_t number);

// The view's framebuffer size in pixels, (0, 0) without a view. The render
// thread publishes it; any thread reads it.
void publish_view_size(int32_t width, int32_t height);
void read_view_size(int32_t& width, int32_t& height);
