// What the user points at, seen through the host's calls in a real window:
// the point under the cursor, clicks, the outline and readout, the I and H
// texts, and the frame rate, with the cursor and keys sent through X.
#include "camera/camera.h"
#include "skyvane.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/shared/point_table.h"
#include "support/live_view.h"
#include "support/place_point.h"
#include "support/run.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const glm::vec2 WINDOW_CENTRE(400, 300);

uint64_t place(glm::vec3 at, glm::vec3 color, float scale = 1.0f) {
    const uint64_t slot = place_point(at, color);
    set_scale(slot, scale);
    return slot;
}

// Waits until the point under the cursor is `slot`.
bool hovered_becomes(uint64_t slot) {
    return wait_until([&] { return hovered_point(nullptr) == slot; }, 10.0);
}

// Every click the host has not taken, oldest first.
std::vector<uint64_t> take_all_clicks() {
    std::vector<uint64_t> clicks;
    for (uint64_t slot = take_clicked_point(nullptr); slot != SKYVANE_NO_SLOT;
         slot = take_clicked_point(nullptr))
        clicks.push_back(slot);
    return clicks;
}

// Where the initial eye stands, in world coordinates.
glm::vec3 initial_eye() {
    return glm::vec3(glm::inverse(initial_camera().view()) * glm::vec4(0, 0, 0, 1));
}

// Pixels in a rectangle (inclusive) that are not black.
int lit_in(const window_image_t& image, glm::ivec2 low, glm::ivec2 high) {
    int lit = 0;
    for (int y = low.y; y <= high.y; ++y)
        for (int x = low.x; x <= high.x; ++x)
            lit += !is_black(image.at(x, y));
    return lit;
}

bool is_light(rgb_t p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

// Where the initial view shows the point beside the orbit centre, which
// the click tests end on: the cursor's arrival there tells that every
// earlier event has been handled.
const glm::vec3 BESIDE = orbit_centre() + glm::vec3(300, 0, 0);

std::string pixel_of(glm::vec3 world) {
    const glm::vec2 at = initial_screen_position(world);
    return std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y));
}

class Pick : public LiveView {
  protected:
    std::string on_window() { return "--window " + std::to_string(window_id) + " "; }
    // Puts the cursor on a pixel of the window.
    void point_at(glm::ivec2 pixel) {
        ASSERT_EQ(xdotool("mousemove " + on_window() + std::to_string(pixel.x) + " " +
                          std::to_string(pixel.y)),
                  0);
    }
    // Takes the cursor off the window, to the corner where each test starts it.
    void point_away() { ASSERT_EQ(xdotool("mousemove 5000 5000"), 0); }

    // A red point at the orbit centre, under the cursor, and a blue one
    // BESIDE it.
    void place_click_targets() {
        clicked = place(orbit_centre(), glm::vec3(1, 0, 0), 3.0f);
        beside = place(BESIDE, glm::vec3(0, 0, 1), 3.0f);
        ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
        point_at({400, 300});
        ASSERT_TRUE(hovered_becomes(clicked));
    }
    // Runs the xdotool actions, then moves onto the point beside and waits
    // until it is hovered: the actions have all been handled by then.
    void act_then_hover_beside(const std::string& actions) {
        ASSERT_EQ(xdotool(actions + " mousemove " + on_window() + pixel_of(BESIDE)), 0);
        ASSERT_TRUE(hovered_becomes(beside));
    }

    uint64_t clicked = 0;
    uint64_t beside = 0;
};

TEST_F(Pick, TheHoveredPointEndsWhereItsDiscEnds) {
    const uint64_t slot = place(orbit_centre(), glm::vec3(1, 0, 0), 3.0f);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    const window_image_t image = grab();
    // The last lit pixel of the disc from its centre in each direction.
    struct edge_t {
        const char* side;
        glm::ivec2 step;
    };
    for (const edge_t& edge : {edge_t{"right", {1, 0}}, edge_t{"left", {-1, 0}},
                               edge_t{"down", {0, 1}}, edge_t{"up", {0, -1}}}) {
        SCOPED_TRACE(edge.side);
        glm::ivec2 last(400, 300);
        while (!is_black(image.at(last.x + edge.step.x, last.y + edge.step.y)))
            last += edge.step;
        ASSERT_GT(std::abs(last.x - 400) + std::abs(last.y - 300), 10) << "a disc of scale 3";
        point_at(last);
        float xyz[3] = {0, 0, 0};
        ASSERT_TRUE(hovered_becomes(slot));
        EXPECT_EQ(hovered_point(xyz), slot);
        // Where it was drawn: its place, up to the rounding of the glide from
        // its place to itself that a new point starts with.
        EXPECT_LT(glm::distance(glm::vec3(xyz[0], xyz[1], xyz[2]), orbit_centre()), 1e-3f);
        point_at(last + edge.step);
        EXPECT_TRUE(hovered_becomes(SKYVANE_NO_SLOT)) << "one pixel past the disc";
    }
    float untouched[3] = {7, 8, 9};
    EXPECT_EQ(hovered_point(untouched), SKYVANE_NO_SLOT);
    EXPECT_EQ(untouched[0], 7.0f);
}

// Where a point reaches the window's edge, the cursor leaving the window

// The slots of the latest frame's records, read under the lock the frame
// swaps them in under.
std::vector<uint64_t> drawn_slots() {
    lock_acquire(point_lock);
    const std::vector<uint64_t> slots = frame_record.slots;
    lock_release(point_lock);
    return slots;
}

// A still cloud is drawn frame after frame (each read asks for one): the
// CPU way lays its records out in space, here the reverse of the slots',
// and hover and clicks still name the slot under the cursor.
TEST_F(Pick, AStillCloudOrbitedNamesTheSlotUnderTheCursor) {
    std::vector<uint64_t> slots;
    std::vector<glm::vec3> places;
    for (int i = 0; i < 5; ++i) {
        places.push_back(orbit_centre() + glm::vec3(150.0f - 150.0f * static_cast<float>(i), 0, 0));
        slots.push_back(place(places.back(), glm::vec3(1, 0, 0), 1.5f));
    }
    // Farthest along the line, so laid out last.
    beside = place(BESIDE, glm::vec3(0, 0, 1), 1.5f);
    ASSERT_TRUE(wait_for_pixel(initial_screen_position(places.back()), is_red));
    std::vector<uint8_t> rgba(800 * 600 * 4);
    for (int frame = 0; frame < 24; ++frame)
        ASSERT_TRUE(read_frame(rgba.data(), 800, 600));
    const char* way = std::getenv("SKYVANE_RASTER");
    if (way != nullptr && std::string(way) == "cpu") {
        const std::vector<uint64_t> laid_out = drawn_slots();
        std::vector<uint64_t> along(slots.rbegin(), slots.rend());
        along.push_back(beside);
        EXPECT_EQ(laid_out, along) << "laid out along the line";
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        point_at(glm::ivec2(initial_screen_position(places[i])));
        ASSERT_TRUE(hovered_becomes(slots[i]));
        ASSERT_EQ(xdotool("click 1"), 0);
    }
    act_then_hover_beside("");
    std::vector<uint64_t> clicks = take_all_clicks();
    EXPECT_EQ(clicks, slots);
}

// over it leaves nothing hovered.
TEST_F(Pick, TheCursorLeavingTheWindowHoversNothing) {
    const uint64_t slot = place(orbit_centre(), glm::vec3(0, 1, 0), 80.0f);
    ASSERT_TRUE(wait_for_pixel(glm::vec2(799, 300), is_green));
    point_at({798, 300});
    ASSERT_TRUE(hovered_becomes(slot));
    ASSERT_EQ(xdotool("mousemove 820 300"), 0);
    EXPECT_TRUE(hovered_becomes(SKYVANE_NO_SLOT));
}

// A small point just before a larger one on the line of sight: the smaller
// is found at the centre, the larger in the ring around it, whichever is
// drawn first.
TEST_F(Pick, OverlappingPointsReportTheNearer) {
    const glm::vec3 towards_eye = glm::normalize(initial_eye() - orbit_centre());
    for (const bool near_first : {true, false}) {
        SCOPED_TRACE(near_first ? "the nearer created first" : "the farther created first");
        uint64_t near = 0;
        uint64_t far = 0;
        if (near_first) {
            near = place(orbit_centre() + 100.0f * towards_eye, glm::vec3(0, 1, 0), 0.5f);
            far = place(orbit_centre(), glm::vec3(1, 0, 0));
        } else {
            far = place(orbit_centre(), glm::vec3(1, 0, 0));
            near = place(orbit_centre() + 100.0f * towards_eye, glm::vec3(0, 1, 0), 0.5f);
        }
        ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_green));
        point_at({400, 300});
        EXPECT_TRUE(hovered_becomes(near));
        point_at({404, 300});
        EXPECT_TRUE(hovered_becomes(far));
        point_away();
        EXPECT_TRUE(hovered_becomes(SKYVANE_NO_SLOT));
        clear_point(near);
        clear_point(far);
    }
}

// A press and release moved less than the slop is a click, and queues the
// point; a drag and a click on empty space queue nothing.
TEST_F(Pick, ClicksOnPointsAreQueuedDragsAndEmptySpaceAreNot) {
    ASSERT_NO_FATAL_FAILURE(place_click_targets());
    const std::string w = on_window();
    // A drag starting on the point, a click on empty space, a click on the
    // point moved 2 pixels while held, and a plain click on the point.
    ASSERT_NO_FATAL_FAILURE(act_then_hover_beside(
        "mousedown 1 sleep 0.05 mousemove " + w + "420 300 sleep 0.05 mousemove " + w +
        "440 300 sleep 0.05 mouseup 1 sleep 0.05 click 1 sleep 0.05 mousemove " + w +
        "400 300 sleep 0.05 mousedown 1 sleep 0.05 mousemove " + w +
        "402 300 sleep 0.05 mouseup 1 sleep 0.05 click 1 sleep 0.05"));
    float xyz[3] = {0, 0, 0};
    ASSERT_EQ(take_clicked_point(xyz), clicked);
    EXPECT_LT(glm::distance(glm::vec3(xyz[0], xyz[1], xyz[2]), orbit_centre()), 1e-3f);
    EXPECT_EQ(take_all_clicks(), std::vector<uint64_t>{clicked});
    float untouched[3] = {7, 8, 9};
    EXPECT_EQ(take_clicked_point(untouched), SKYVANE_NO_SLOT);
    EXPECT_EQ(untouched[0], 7.0f);
}

// 36 clicks on one point, then 64 on another: only the latest 64 are kept.
TEST_F(Pick, TheQueueKeepsTheLatestClicks) {
    const uint64_t first = place(orbit_centre(), glm::vec3(1, 0, 0), 3.0f);
    const uint64_t second = place(BESIDE, glm::vec3(0, 1, 0), 3.0f);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    ASSERT_TRUE(wait_for_pixel(initial_screen_position(BESIDE), is_green));
    const std::string w = on_window();
    point_at({400, 300});
    ASSERT_TRUE(hovered_becomes(first));
    ASSERT_EQ(xdotool("click --repeat 36 --delay 5 1 mousemove " + w + pixel_of(BESIDE)), 0);
    ASSERT_TRUE(hovered_becomes(second));
    ASSERT_EQ(xdotool("click --repeat 64 --delay 5 1 mousemove " + w + "400 300"), 0);
    ASSERT_TRUE(hovered_becomes(first));
    EXPECT_EQ(take_all_clicks(), std::vector<uint64_t>(64, second));
}

// The mark stays visible on white, black and coloured points: a light ring
// just outside the disc, which is 5.3 pixels in radius at scale 1, and the
// readout to its right; both go with the cursor.
TEST_F(Pick, TheHoveredPointIsOutlinedAndDescribed) {
    const auto ring = [&](const window_image_t& image) {
        int light = 0;
        for (int y = 290; y <= 310; ++y)
            for (int x = 390; x <= 410; ++x) {
                const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - WINDOW_CENTRE);
                light += r > 5.8f && r < 7.0f && is_light(image.at(x, y));
            }
        return light;
    };
    const auto readout = [&](const window_image_t& image) {
        return lit_in(image, {414, 240}, {600, 360});
    };
    for (const glm::vec3 colour : {glm::vec3(1, 1, 1), glm::vec3(0, 0, 0), glm::vec3(1, 0, 0)}) {
        SCOPED_TRACE(colour.g > 0 ? "white" : colour.r > 0 ? "red" : "black");
        const uint64_t slot = place(orbit_centre(), colour);
        ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
        window_image_t image = grab();
        EXPECT_EQ(ring(image), 0);
        EXPECT_EQ(readout(image), 0);
        point_at({400, 300});
        ASSERT_TRUE(hovered_becomes(slot));
        EXPECT_TRUE(wait_until(
            [&] {
                image = grab();
                return ring(image) > 12 && readout(image) > 100;
            },
            10.0))
            << "ring " << ring(image) << ", readout " << readout(image);
        point_away();
        EXPECT_TRUE(wait_until(
            [&] {
                image = grab();
                return ring(image) == 0 && readout(image) == 0;
            },
            10.0));
        clear_point(slot);
    }
}

// On a white point before a white one, the ring's dark edge sets it apart.
TEST_F(Pick, TheOutlineOfAWhitePointShowsOnWhite) {
    const glm::vec3 towards_eye = glm::normalize(initial_eye() - orbit_centre());
    place(orbit_centre() - 300.0f * towards_eye, glm::vec3(1, 1, 1), 12.0f);
    const uint64_t front = place(orbit_centre(), glm::vec3(1, 1, 1));
    ASSERT_TRUE(wait_for_pixel(glm::vec2(400, 310), is_light)) << "white behind the ring";
    const auto dark_edge = [&](const window_image_t& image) {
        int dark = 0;
        for (int y = 288; y <= 312; ++y)
            for (int x = 388; x <= 412; ++x) {
                const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - WINDOW_CENTRE);
                dark += r > 7.6f && r < 8.6f && image.at(x, y).r < 100;
            }
        return dark;
    };
    window_image_t image = grab();
    EXPECT_EQ(dark_edge(image), 0);
    point_at({400, 300});
    ASSERT_TRUE(hovered_becomes(front));
    EXPECT_TRUE(wait_until(
        [&] {
            image = grab();
            return dark_edge(image) > 12;
        },
        10.0))
        << dark_edge(image);
}

TEST_F(Pick, IAndHShowAndHideTheirTexts) {
    place(orbit_centre(), glm::vec3(1, 0, 0));
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    const auto info = [&] { return lit_in(grab(), {0, 0}, {799, 40}); };
    const auto help = [&] { return lit_in(grab(), {0, 360}, {399, 599}); };
    EXPECT_EQ(info(), 0);
    EXPECT_EQ(help(), 0);
    struct key_case_t {
        const char* key;
        std::function<int()> shown;
        std::function<int()> other;
    };
    for (const key_case_t& c : {key_case_t{"i", info, help}, key_case_t{"h", help, info}}) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(xdotool("key " + on_window() + c.key), 0);
        EXPECT_TRUE(wait_until([&] { return c.shown() > 200; }, 10.0));
        EXPECT_EQ(c.other(), 0);
        ASSERT_EQ(xdotool("key " + on_window() + c.key), 0);
        EXPECT_TRUE(wait_until([&] { return c.shown() == 0; }, 10.0));
    }
}

// Over the same second the library counts the frames it presented and the
// X server the drawing that reached the window; a software GL window gets
// one put of its picture per frame. The host moves a point all the while, so
// every frame differs and they follow one another. A loose bound: the two
// clocks start a few milliseconds apart.
TEST_F(Pick, TheFrameRateAgreesWithTheFramesTheServerReceives) {
    const uint64_t slot = place(orbit_centre(), glm::vec3(1, 0, 0));
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    std::atomic<bool> moving{true};
    std::thread mover([&] {
        for (int i = 0; moving; ++i) {
            const glm::vec3 at = orbit_centre() + glm::vec3(static_cast<float>(i % 2), 0, 0);
            update_point(slot, at.x, at.y, at.z);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // The rate covers a whole second of moves from now on.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const int frames = x11_count_frames(x11, window_id, 1.0);
    const float rate = frame_rate();
    moving = false;
    mover.join();
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(rate, frames, 0.2 * frames + 3) << frames << " frames reached the server";
}

// Clicks outlast the window until stop; a stop and a start leave none, and
// without a view nothing is hovered and no frame is counted.
TEST_F(Pick, ClicksWaitUntilStopAndTheNextRunBeginsWithNone) {
    ASSERT_NO_FATAL_FAILURE(place_click_targets());
    ASSERT_NO_FATAL_FAILURE(act_then_hover_beside("click --repeat 2 --delay 20 1"));
    EXPECT_GT(frame_rate(), 0.0f);

    ASSERT_TRUE(x11_request_close(x11, window_id));
    ASSERT_TRUE(wait_until([] { return view_state() == SKYVANE_VIEW_CLOSED; }, 10.0));
    EXPECT_EQ(hovered_point(nullptr), SKYVANE_NO_SLOT);
    EXPECT_EQ(frame_rate(), 0.0f);
    EXPECT_EQ(take_clicked_point(nullptr), clicked) << "taken after the window closed";

    stop_view();
    EXPECT_EQ(take_clicked_point(nullptr), SKYVANE_NO_SLOT) << "outside a run";
    EXPECT_EQ(hovered_point(nullptr), SKYVANE_NO_SLOT);
    EXPECT_EQ(frame_rate(), 0.0f);
    start_view();
    EXPECT_EQ(take_clicked_point(nullptr), SKYVANE_NO_SLOT) << "start empties the queue";
}

TEST(PickWithoutARun, NothingIsHoveredClickedOrDrawn) {
    float xyz[3] = {7, 8, 9};
    EXPECT_EQ(hovered_point(xyz), SKYVANE_NO_SLOT);
    EXPECT_EQ(take_clicked_point(xyz), SKYVANE_NO_SLOT);
    EXPECT_EQ(glm::vec3(xyz[0], xyz[1], xyz[2]), glm::vec3(7, 8, 9));
    EXPECT_EQ(hovered_point(nullptr), SKYVANE_NO_SLOT);
    EXPECT_EQ(take_clicked_point(nullptr), SKYVANE_NO_SLOT);
    EXPECT_EQ(frame_rate(), 0.0f);
}

} // namespace
