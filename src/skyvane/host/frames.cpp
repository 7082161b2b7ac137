// The host's frame calls: save_screenshot, read_frame and view_size. The
// calling thread waits for the frame and does the copying and encoding.
#include "file/png_file.h"
#include "messages/messages.h"
#include "skyvane.h"
#include "skyvane/shared/frame_capture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives the reason that ends a failure line. quiet_seconds matters only for a timeout, and a
// captured frame yields an empty text.
std::string capture_failure(capture_result_t result, double quiet_seconds) {
    switch (result) {
    case capture_result_t::not_running:
        return "Skyvane is not running";
    case capture_result_t::no_view:
        return "there is no view (it closed or failed to open)";
    case capture_result_t::timed_out: {
        char text[64];
        snprintf(text, sizeof text, "no frame was drawn for %.1f seconds", quiet_seconds);
        return text;
    }
    case capture_result_t::captured:
        break;
    }
    return "";
}

} // namespace

extern "C" bool save_screenshot(const char* path) {
    if (path == nullptr || *path == '\0') {
        print_message(message_t::screenshot_without_name);
        return false;
    }
    // Shared ownership keeps the pixels alive through the copy and the encoding below, even if the
    // capture side lets go of the frame meanwhile.
    std::shared_ptr<const captured_frame_t> frame;
    double quiet_seconds = 0.0;
    const capture_result_t result = wait_for_next_frame(frame, quiet_seconds);
    if (result != capture_result_t::captured) {
        print_message(message_t::screenshot_failed, path,
                      capture_failure(result, quiet_seconds).c_str());
        return false;
    }
    // Checked before the sizes are used as unsigned: a negative one would turn into a huge
    // allocation, and an empty picture has nothing to encode.
    if (frame->width < 1 || frame->height < 1) {
        print_message(message_t::screenshot_without_pixels, path);
        return false;
    }
    // The cast comes first so that the whole product is computed in size_t; 1920 by 1080 gives
    // 6,220,800 bytes.
    std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
    copy_rows_from_top(*frame, rgb.data(), 3);
    std::string reason;
    if (!write_png(path, rgb.data(), frame->width, frame->height, file_mode_t::replace, reason)) {
        print_message(message_t::screenshot_failed, path, reason.c_str());
        return false;
    }
    return true;
}

// The caller's buffer must hold width * height * 4 bytes, 1,228,800 for 640 by 480. It is written
// only on success.
extern "C" bool read_frame(uint8_t* rgba, int32_t width, int32_t height) {
    if (rgba == nullptr) {
        print_message(message_t::frame_without_buffer);
        return false;
    }
    int32_t view_width = 0;
    int32_t view_height = 0;
    read_view_size(view_width, view_height);
    std::shared_ptr<const captured_frame_t> frame;
    double quiet_seconds = 0.0;
    // A size that does not match is refused without waiting for a frame.
    const bool size_fits = view_width == width && view_height == height && width > 0 && height > 0;
    // With a wrong size the capture state is still asked, so that a library not running or a
    // missing view is reported ahead of the size. The frame then stays null, and the later check
    // must test size_fits before it reads the frame.
    const capture_result_t result =
        size_fits ? wait_for_next_frame(frame, quiet_seconds) : capture_state();
    if (result != capture_result_t::captured) {
        print_message(message_t::frame_failed, capture_failure(result, quiet_seconds).c_str());
        return false;
    }
    // The view may also have been resized while this thread waited.
    if (!size_fits || frame->width != width || frame->height != height) {
        // Read again, so the line names the view's size after the wait and not the one from before
        // it.
        read_view_size(view_width, view_height);
        print_message(message_t::frame_of_other_size, width, height, view_width, view_height);
        return false;
    }
    copy_rows_from_top(*frame, rgba, 4);
    return true;
}

// Reads into locals first, so a host may pass null for the side it does not want.
extern "C" void view_size(int32_t* width, int32_t* height) {
    int32_t view_width = 0;
    int32_t view_height = 0;
    read_view_size(view_width, view_height);
    if (width != nullptr)
        *width = view_width;
    if (height != nullptr)
        *height = view_height;
}
