#include "skyvane.h"
#include "support/live_view.h"
#include "support/place_point.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

const glm::vec2 WINDOW_CENTRE(400, 300);
const glm::vec3 RED(1, 0, 0);
// A pixel beside the centre that a sphere of scale 1 there leaves black.
const glm::vec2 BESIDE_CENTRE(400 + 16, 300);
const glm::vec3 BESIDE = orbit_centre() + glm::vec3(150, 0, 0);

// Frames drawn after every point came to rest: the view keeps the records it
// walked and draws them again, as an orbit of a still cloud does.
void draw_frames_at_rest() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<uint8_t> rgba(800 * 600 * 4);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(read_frame(rgba.data(), 800, 600));
}

// Every call that changes the table or the sizes shows in the frames after
// it, though the frames before had nothing to walk anew.
TEST_F(LiveView, EveryCallShowsOnAViewWhosePointsWereAtRest) {
    struct call_case_t {
        const char* name;
        std::function<void(uint64_t slot)> call;
        glm::vec2 at;
        bool (*shows)(rgb_t);
    };
    const glm::vec3 away = orbit_centre() + glm::vec3(0, 0, 200);
    const call_case_t cases[] = {
        {"set_color", [](uint64_t slot) { set_color(slot, 0, 1, 0); }, WINDOW_CENTRE, is_green},
        {"set_colors",
         [](uint64_t slot) {
             const float blue[] = {0, 0, 1};
             set_colors(&slot, blue, 1);
         },
         WINDOW_CENTRE, is_blue},
        {"update_point", [&](uint64_t slot) { update_point(slot, away.x, away.y, away.z); },
         WINDOW_CENTRE, is_black},
        {"clear_point", [](uint64_t slot) { clear_point(slot); }, WINDOW_CENTRE, is_black},
        {"set_lifetime", [](uint64_t slot) { set_lifetime(slot, 0); }, WINDOW_CENTRE, is_black},
        {"set_scale", [](uint64_t slot) { set_scale(slot, 4); }, BESIDE_CENTRE, is_red},
        {"set_point_size in pixels", [](uint64_t) { set_point_size(80, SKYVANE_SIZE_PIXELS); },
         BESIDE_CENTRE, is_red},
        {"create_point", [](uint64_t) { place_point(BESIDE, glm::vec3(0, 1, 0)); },
         initial_screen_position(BESIDE), is_green},
    };
    for (const call_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_point_size(20, SKYVANE_SIZE_WORLD);
        const uint64_t slot = place_point(orbit_centre(), RED);
        ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
        ASSERT_TRUE(is_black(pixel(BESIDE_CENTRE)));
        draw_frames_at_rest();
        c.call(slot);
        EXPECT_TRUE(wait_for_pixel(c.at, c.shows));
        stop_view();
        start_view();
    }
}

} // namespace
