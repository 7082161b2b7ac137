// Reading a finished frame's pixels for the waiting host threads, the
// server's viewers and the P key's picture.
#include "skyvane/render/capture.h"

#include "file/png_file.h"
#include "messages/messages.h"
#include "skyvane/shared/frame_capture.h"
#include "skyvane/shared/frame_request.h"
#include "skyvane/shared/served_frames.h"

#include <atomic>
#include <cstdio>
#include <glad/gl.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The thread that writes the key's picture, and whether it still writes;
// the render thread starts and joins it.
std::thread key_writer;
std::atomic<bool> key_writer_busy{false};

constexpr int MOST_KEY_SCREENSHOTS = 9999;

std::string key_screenshot_name(int number) {
    char name[32];
    snprintf(name, sizeof name, "skyvane-%04d.png", number);
    return name;
}

// A key press met while the writer was busy is still asked for: the writer,
// done, asks for the frame that takes it.
void end_key_writer() {
    key_writer_busy = false;
    request_frame();
}

// On the writer thread: takes the lowest free name, creating the file
// itself, so two views writing into one folder never share a name.
void write_key_screenshot(std::shared_ptr<const captured_frame_t> frame) {
    std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
    copy_rows_from_top(*frame, rgb.data(), 3);
    for (int number = 1; number <= MOST_KEY_SCREENSHOTS; ++number) {
        const std::string name = key_screenshot_name(number);
        std::string reason;
        bool exists = false;
        if (write_png(name, rgb.data(), frame->width, frame->height, file_mode_t::new_only, reason,
                      &exists)) {
            print_message(message_t::key_screenshot_saved, name.c_str());
            flush_messages();
            end_key_writer();
            return;
        }
        if (!exists) {
            print_message(message_t::screenshot_failed, name.c_str(), reason.c_str());
            end_key_writer();
            return;
        }
    }
    print_message(message_t::key_screenshots_taken, key_screenshot_name(1).c_str(),
                  key_screenshot_name(MOST_KEY_SCREENSHOTS).c_str());
    end_key_writer();
}

std::shared_ptr<const captured_frame_t> read_pixels(glm::ivec2 size) {
    auto frame = std::make_shared<captured_frame_t>();
    frame->width = std::max(size.x, 0);
    frame->height = std::max(size.y, 0);
    frame->rgba.resize(static_cast<size_t>(frame->width) * frame->height * 4);
    if (!frame->rgba.empty()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, frame->width, frame->height, GL_RGBA, GL_UNSIGNED_BYTE,
                     frame->rgba.data());
    }
    return frame;
}

} // namespace

void capture_finished_frame(uint64_t number, glm::ivec2 size, bool& key_screenshot_requested) {
    // A key press while the last picture is still being written waits for
    // a later frame.
    const bool for_key = key_screenshot_requested && !key_writer_busy && size.x > 0 && size.y > 0;
    const bool for_viewers = served_frame_wanted() && size.x > 0 && size.y > 0;
    if (!for_key && !for_viewers && !frame_wanted())
        return;
    std::shared_ptr<const captured_frame_t> frame = read_pixels(size);
    if (frame_wanted())
        deliver_frame(frame, number);
    if (for_viewers)
        offer_served_frame(frame, number);
    if (!for_key)
        return;
    key_screenshot_requested = false;
    if (key_writer.joinable())
        key_writer.join();
    key_writer_busy = true;
    key_writer = std::thread(write_key_screenshot, std::move(frame));
}

void finish_key_screenshots() {
    if (key_writer.joinable())
        key_writer.join();
}
