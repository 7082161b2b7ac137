// A running library on a private display, with its window found.
#include "support/live_view.h"

#include "camera/camera.h"
#include "skyvane.h"

#include <chrono>
#include <cstdlib>
#include <thread>

// Drives a running library from outside: the fixture starts it on its own display, finds its
// window over an X connection, grabs pixels from that window and sends mouse input through
// xdotool. Grabbing and dragging need the window_id that start_view finds, so SetUp has to succeed
// first. The free functions predict where a world point lands and classify the colour read there.
glm::vec3 orbit_centre() {
    return -initial_camera_offset();
}

glm::vec2 initial_screen_position(glm::vec3 world) {
    const orbit_camera_t view = initial_camera();
    const projection_params_t projection(800, 600, PROJECTION_FOV_DEGREES);
    const glm::vec4 clip = projection.projection() * view.view() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Clip-space y points up while window rows count down from the top, so y is flipped: (0, 0)
    // lands at (400, 300) and y = 1 at row 0.
    return glm::vec2((ndc.x + 1) / 2 * 800, (1 - ndc.y) / 2 * 600);
}

// Thresholds leave room for shading: (200, 40, 40) counts as red, (200, 80, 40) as no colour.
bool is_red(rgb_t p) {
    return p.r > 120 && p.g < 60 && p.b < 60;
}
bool is_green(rgb_t p) {
    return p.g > 120 && p.r < 60 && p.b < 60;
}
bool is_blue(rgb_t p) {
    return p.b > 120 && p.r < 60 && p.g < 60;
}
bool is_black(rgb_t p) {
    return p.r < 8 && p.g < 8 && p.b < 8;
}

void LiveView::SetUp() {
    OwnDisplay::SetUp();
    if (HasFatalFailure())
        return;
    x11 = x11_connect();
    ASSERT_NE(x11, nullptr);
    // The cursor starts in the screen's corner, off the window, so no point
    // is outlined until a test points at one.
    ASSERT_EQ(xdotool("mousemove 5000 5000"), 0);
    start_view();
}

void LiveView::TearDown() {
    if (started)
        stop_view();
    x11_disconnect(x11);
    OwnDisplay::TearDown();
}

void LiveView::start_view() {
    ASSERT_TRUE(start(800, 600));
    // Set before the waits, so that TearDown still stops the library when the window never
    // appears.
    started = true;
    ASSERT_TRUE(wait_until(
        [&] {
            window_id = x11_find_window(x11, "Skyvane");
            return window_id != 0;
        },
        20.0));
    // The window shows before the set-up's last steps and its GL lines.
    ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; }, 20.0));
}

void LiveView::stop_view() {
    ASSERT_TRUE(stop_eventually());
    started = false;
}

window_image_t LiveView::grab() {
    window_image_t image;
    EXPECT_TRUE(x11_grab(x11, window_id, image));
    return image;
}

rgb_t LiveView::pixel(glm::vec2 at) {
    const window_image_t image = grab();
    if (image.pixels.empty())
        return rgb_t{-1, -1, -1};
    return image.at(static_cast<int>(at.x), static_cast<int>(at.y));
}

bool LiveView::wait_for_pixel(glm::vec2 at, bool (*predicate)(rgb_t), double seconds) {
    return wait_until([&] { return predicate(pixel(at)); }, seconds);
}

int LiveView::xdotool(const std::string& arguments) {
    const std::string command = "DISPLAY=" + display.name + " xdotool " + arguments;
    return std::system(command.c_str());
}

int LiveView::drag(int button, int x, int distance) {
    const std::string move = " sleep 0.1 mousemove --window " + std::to_string(window_id) + " ";
    const std::string b = std::to_string(button);
    // The pauses separate the events; x = 400 and distance = 100 press at 400, move to 450, then
    // 500, and release there.
    return xdotool("mousemove --window " + std::to_string(window_id) + " " + std::to_string(x) +
                   " 300 sleep 0.1 mousedown " + b + move + std::to_string(x + distance / 2) +
                   " 300" + move + std::to_string(x + distance) + " 300 sleep 0.1 mouseup " + b);
}
