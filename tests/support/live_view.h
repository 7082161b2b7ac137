// A running library on a private display, with its window found on the X
// server: what the end-to-end tests look at.
#pragma once

#include "support/own_display.h"
#include "support/x11_window.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

// The world point at the centre of the initial view.
glm::vec3 orbit_centre();
// Where a world point lands in an 800 x 600 window under the initial view.
glm::vec2 initial_screen_position(glm::vec3 world);

bool is_red(rgb_t pixel);
bool is_green(rgb_t pixel);
bool is_blue(rgb_t pixel);
bool is_black(rgb_t pixel);

class LiveView : public OwnDisplay {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the library and waits for its window to appear and its set-up
    // to end.
    void start_view();
    // Stops the library, retrying while the render thread is still busy.
    void stop_view();
    window_image_t grab();
    rgb_t pixel(glm::vec2 at);
    // Waits until the predicate holds for the pixel at `at`.
    bool wait_for_pixel(glm::vec2 at, bool (*predicate)(rgb_t), double seconds = 10.0);
    // Runs xdotool against the library's window on this test's display.
    int xdotool(const std::string& arguments);
    // Drags with an X button held from (x, 300) to (x + distance, 300) in
    // two cursor steps.
    int drag(int button, int x, int distance);

    x11_session_t* x11 = nullptr;
    unsigned long window_id = 0;
    bool started = false;
};
