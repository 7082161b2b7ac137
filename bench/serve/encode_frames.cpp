// What the served view's encoder costs a frame: a frame the view drew, at
// 1,000 and at 56,987 points, encoded as a moving and as a still frame on
// this thread, as the server's encoder thread does once per frame.
#include "serve/jpeg_encoder.h"
#include "skyvane.h"
#include "skyvane/shared/frame_capture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A cube of points about the view's centre, small enough to leave gaps.
void place_points(int count) {
    int side = 1;
    while (side * side * side < count)
        ++side;
    const float spacing = 1600.0f / static_cast<float>(side);
    for (int i = 0; i < count; ++i) {
        const uint64_t slot = create_point(static_cast<float>(SKYVANE_VIEW_CENTRE_X) - 800 +
                                               spacing * static_cast<float>(i % side),
                                           static_cast<float>(SKYVANE_VIEW_CENTRE_Y) - 800 +
                                               spacing * static_cast<float>((i / side) % side),
                                           static_cast<float>(SKYVANE_VIEW_CENTRE_Z) - 800 +
                                               spacing * static_cast<float>(i / (side * side)));
        set_scale(slot, count > 1000 ? 0.5f : 1.0f);
    }
}

// read_frame's rows from the top, back in GL's order from the bottom, as
// the render thread hands them to the encoder.
captured_frame_t frame_of_view() {
    std::vector<uint8_t> rgba(static_cast<size_t>(WIDTH) * HEIGHT * 4);
    captured_frame_t frame{WIDTH, HEIGHT, std::vector<uint8_t>(rgba.size())};
    if (!read_frame(rgba.data(), WIDTH, HEIGHT))
        std::exit(1);
    const size_t row = static_cast<size_t>(WIDTH) * 4;
    for (int y = 0; y < HEIGHT; ++y)
        std::memcpy(frame.rgba.data() + (HEIGHT - 1 - y) * row, rgba.data() + y * row, row);
    return frame;
}

void measure(const char* scene, const captured_frame_t& frame, jpeg_quality_t quality,
             int iterations) {
    jpeg_encoder_t encoder;
    std::string reason;
    if (!open_jpeg_encoder(encoder, reason))
        std::exit(1);
    std::vector<uint8_t> jpeg;
    std::vector<double> times;
    for (int i = 0; i < iterations; ++i) {
        const double begun = seconds_now();
        if (!encode_jpeg(encoder, frame, quality, jpeg, reason))
            std::exit(1);
        times.push_back((seconds_now() - begun) * 1e3);
    }
    close_jpeg_encoder(encoder);
    std::sort(times.begin(), times.end());
    const bool moving = quality == jpeg_quality_t::moving;
    std::printf("| %s | %s (q%d, %s) | %.2f ms | %.2f ms | %.0f KB |\n", scene,
                moving ? "moving" : "still", moving ? MOVING_JPEG_QUALITY : STILL_JPEG_QUALITY,
                moving ? "4:2:0, fast DCT" : "4:4:4", times[times.size() / 2],
                times[times.size() * 99 / 100], static_cast<double>(jpeg.size()) / 1000.0);
}

} // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 && std::strcmp(argv[1], "--smoke") == 0 ? 5 : 400;
    // The library's lines at every start go beside the table, not into it.
    set_messages(SKYVANE_MESSAGES_STDERR);
    std::printf(
        "| scene, 800x600 | frame | encode p50 | encode p99 | size |\n|---|---|---|---|---|\n");
    for (const int count : {1000, static_cast<int>(SKYVANE_CAPACITY)}) {
        if (!start(WIDTH, HEIGHT))
            return 1;
        while (view_state() == SKYVANE_VIEW_OPENING)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        place_points(count);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const captured_frame_t frame = frame_of_view();
        const std::string scene = std::to_string(count) + " points";
        measure(scene.c_str(), frame, jpeg_quality_t::moving, iterations);
        measure(scene.c_str(), frame, jpeg_quality_t::still, iterations);
        while (!stop())
            ;
    }
    return 0;
}
