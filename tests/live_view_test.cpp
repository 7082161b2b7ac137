// A running view seen from outside: the points a host sets in the window, the
// glide of a move, the fade of a lifetime, the camera under the mouse, a stop
// and a restart, and the GL objects and memory over many frames.
#include "body/body.h"
#include "camera/camera.h"
#include "skyvane.h"
#include "skyvane/host/points.h"
#include "skyvane/render/frame.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/render/render_state.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/frame_times.h"
#include "support/live_view.h"
#include "support/output.h"
#include "support/place_point.h"
#include "support/point_table.h"
#include "support/resident.h"
#include "support/sanitized.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <glm/gtc/constants.hpp>
#include <thread>
#include <vector>

namespace {

const glm::vec2 WINDOW_CENTRE(400, 300);
const glm::vec3 RED(1, 0, 0), GREEN(0, 1, 0), BLUE(0, 0, 1);
// A place beside the orbit centre, and where the initial view shows it.
const glm::vec3 BESIDE = orbit_centre() + glm::vec3(150, 0, 0);
const glm::vec2 BESIDE_ON_SCREEN = initial_screen_position(BESIDE);

int red_pixels(const window_image_t& image) {
    return image.count(is_red);
}

TEST_F(LiveView, NoPointsGiveABlackWindow) {
    const window_image_t image = grab();
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 600);
    EXPECT_EQ(image.count(is_black), 800 * 600);
}

TEST_F(LiveView, APointAtTheOrbitCentreIsDrawnAtTheWindowCentreInItsColour) {
    place_point(orbit_centre(), RED);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    const window_image_t image = grab();
    const rgb_t centre = image.at(400, 300);
    EXPECT_GT(centre.r, 230) << "the side facing the eye shows the full colour";
    // A small round sphere, darker towards its rim, and nothing else.
    const int area = red_pixels(image);
    EXPECT_GT(area, 30);
    EXPECT_LT(area, 200);
    EXPECT_EQ(image.count([](rgb_t p) { return !is_black(p) && !is_red(p); }) + area,
              image.count([](rgb_t p) { return !is_black(p); }));
    EXPECT_TRUE(is_black(image.at(400 + 20, 300)));
    EXPECT_LT(image.at(400 + 4, 300).r, centre.r);
}

TEST_F(LiveView, ColourScaleAndClearShowInTheNextFrames) {
    const uint64_t slot = place_point(orbit_centre(), BLUE);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_blue));

    set_color(slot, 1, 0, 0);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    const int small = red_pixels(grab());

    set_scale(slot, 4);
    ASSERT_TRUE(wait_until([&] { return red_pixels(grab()) > 8 * small; }, 10.0))
        << "area at scale 1: " << small;

    clear_point(slot);
    ASSERT_TRUE(wait_until([&] { return grab().count(is_black) == 800 * 600; }, 10.0));
}

TEST_F(LiveView, LifetimeZeroHidesAtOnceAndANegativeOneNeverFades) {
    const uint64_t fading = place_point(orbit_centre(), RED);
    const uint64_t lasting = place_point(BESIDE, GREEN);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    ASSERT_TRUE(wait_for_pixel(BESIDE_ON_SCREEN, is_green));

    set_lifetime(fading, 0);
    set_lifetime(lasting, -1);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_black));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(is_green(pixel(BESIDE_ON_SCREEN)));
}

TEST_F(LiveView, AnExpiredPointStaysLiveAndAMoveMakesItOpaqueAgain) {
    const uint64_t slot = place_point(orbit_centre(), RED);
    set_lifetime(slot, 0.5f);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_black));
    EXPECT_FALSE(read_slot(slot).free);
    set_lifetime(slot, 10.0f);
    update_point(slot, orbit_centre().x, orbit_centre().y, orbit_centre().z);
    EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
}

TEST_F(LiveView, AFadingPointDarkensOverItsLifetime) {
    const uint64_t slot = place_point(orbit_centre(), RED);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    set_lifetime(slot, 1.5f);
    int last = 256;
    bool darkened = false;
    ASSERT_TRUE(wait_until(
        [&] {
            const int red = pixel(WINDOW_CENTRE).r;
            EXPECT_LE(red, last + 2); // never brightens again
            darkened = darkened || (red > 30 && red < 200);
            last = red;
            return red < 8;
        },
        10.0));
    EXPECT_TRUE(darkened) << "the fade passes through partial brightness";
}

// The README tells where points around the origin show in the initial view:
// in sight, about 180 pixels right of and 110 below the window's centre.
TEST_F(LiveView, APointAtTheOriginShowsRightOfAndBelowTheCentre) {
    const glm::vec2 origin_on_screen = initial_screen_position(glm::vec3(0));
    EXPECT_NEAR(origin_on_screen.x, 400 + 180, 5);
    EXPECT_NEAR(origin_on_screen.y, 300 + 110, 5);
    place_point(glm::vec3(0), RED);
    EXPECT_TRUE(wait_for_pixel(origin_on_screen, is_red));
}

TEST_F(LiveView, UpdatePointMovesThePointToItsNewPlace) {
    const glm::vec3 target = orbit_centre() + glm::vec3(0, 0, 200);
    const glm::vec2 target_on_screen = initial_screen_position(target);
    ASSERT_GT(glm::distance(target_on_screen, WINDOW_CENTRE), 30.0f);
    const uint64_t slot = place_point(orbit_centre(), GREEN);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_green));

    update_point(slot, target.x, target.y, target.z);
    ASSERT_TRUE(wait_for_pixel(target_on_screen, is_green));
    EXPECT_TRUE(is_black(pixel(WINDOW_CENTRE)));
}

// What the last frame drew of the table's only point, read from the frame
// record under the lock the walk writes it under.
struct drawn_t {
    glm::vec3 translation;
    float alpha;
    double age; // clock time since the stamp when read; the frame drew earlier
    bool drawn;
};

drawn_t read_drawn(uint64_t slot) {
    lock_acquire(point_lock);
    const point_t& point = point_table[slot_index(slot)];
    const std::vector<point_instance_t>& records = frame_record.points;
    drawn_t drawn{point.drawn, 0.0f, now_seconds() - point.stamp, records.size() == 1};
    if (drawn.drawn) {
        EXPECT_EQ(records[0].position, point.drawn) << "the slot keeps where it was drawn";
        drawn.alpha = records[0].color.a;
    }
    lock_release(point_lock);
    return drawn;
}

TEST_F(LiveView, AMoveGlidesInAStraightLineAndFadesFromTheSameStamp) {
    const glm::vec3 from = orbit_centre();
    const glm::vec3 to = from + glm::vec3(300, -60, 120);
    const uint64_t slot = create_point(from.x, from.y, from.z);
    ASSERT_TRUE(wait_until([&] { return read_drawn(slot).drawn; }, 10.0));
    ASSERT_TRUE(wait_until([&] { return read_drawn(slot).translation == from; }, 10.0));

    // With a lifetime equal to the glide time, the alpha and the glide share
    // one parameter: alpha = 1 - t in every frame, whenever it was drawn.
    set_lifetime(slot, 0.05f);
    update_point(slot, to.x, to.y, to.z);
    bool arrived = false;
    ASSERT_TRUE(wait_until(
        [&] {
            const drawn_t drawn = read_drawn(slot);
            const float t =
                glm::dot(drawn.translation - from, to - from) / glm::dot(to - from, to - from);
            const glm::vec3 on_line = from + t * (to - from);
            EXPECT_LT(glm::distance(drawn.translation, on_line), 1e-2f) << "off the straight line";
            EXPECT_GE(t, -1e-6f);
            EXPECT_LE(t, 1.0f + 1e-6f);
            if (t > 1e-6f && t < 1.0f - 1e-6f) {
                EXPECT_NEAR(drawn.alpha, 1.0f - t, 1e-4f);
                EXPECT_LE(t * 0.05, drawn.age + 1e-6) << "drawn ahead of the clock";
            }
            if (drawn.translation == to) {
                EXPECT_GE(drawn.age, 0.05) << "arrived before 0.05 s";
                EXPECT_EQ(drawn.alpha, 0.0f);
                arrived = true;
            }
            return arrived;
        },
        10.0));
}

TEST_F(LiveView, AHostHoldingTheLockForFramesLeavesThePointsInPlace) {
    const glm::vec3 target = orbit_centre() + glm::vec3(0, 0, 200);
    const glm::vec2 target_on_screen = initial_screen_position(target);
    const uint64_t slot = place_point(orbit_centre(), RED);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    lock_acquire(point_lock);
    bool shown = true;
    for (int look = 0; look < 20; ++look) {
        shown = shown && is_red(pixel(WINDOW_CENTRE));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    lock_release(point_lock);
    EXPECT_TRUE(shown) << "the point vanished while the host held the lock";
    update_point(slot, target.x, target.y, target.z);
    EXPECT_TRUE(wait_for_pixel(target_on_screen, is_red));
}

// Host threads that call without pause, as a simulation's loop does, still
// let every frame take the table.
TEST_F(LiveView, HostsCallingWithoutPauseDoNotFreezeThePicture) {
    const glm::vec3 target = orbit_centre() + glm::vec3(0, 0, 200);
    const glm::vec2 target_on_screen = initial_screen_position(target);
    const uint64_t watched = place_point(orbit_centre(), GREEN);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_green));

    std::atomic<bool> done{false};
    std::atomic<int64_t> calls{0};
    std::vector<std::thread> hosts;
    for (int h = 0; h < 3; ++h)
        hosts.emplace_back([&, h] {
            const glm::vec3 far = orbit_centre() + glm::vec3(-2000.0f - 100.0f * h, 0, 0);
            const uint64_t own = create_point(far.x, far.y, far.z);
            for (float step = 0; !done; step += 1.0f) {
                update_point(own, far.x, far.y + step, far.z);
                calls.fetch_add(1, std::memory_order_relaxed);
            }
        });
    const bool busy = wait_until([&] { return calls > 100000; }, 10.0);
    update_point(watched, target.x, target.y, target.z);
    const bool moved = wait_for_pixel(target_on_screen, is_green);
    const bool left = is_black(pixel(WINDOW_CENTRE));
    done = true;
    for (std::thread& host : hosts)
        host.join();
    ASSERT_TRUE(busy);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(left);
}

// The world point at eye-space `eye` under the initial view.
glm::vec3 initial_world(glm::vec3 eye) {
    return glm::vec3(initial_camera().inverse_view() * glm::vec4(eye, 1.0f));
}

int lit_pixels(const window_image_t& image) {
    return image.count([](rgb_t p) { return !is_black(p); });
}

// Pixels across the outline of a sphere of this radius on the view axis,
// this far from the eye, in the 800 x 600 window.
float outline_radius(float radius, float distance) {
    const float pixels_per_unit = 300.0f / std::tan(glm::radians(PROJECTION_FOV_DEGREES) / 2.0f);
    return radius / std::sqrt(distance * distance - radius * radius) * pixels_per_unit;
}

// A sphere 214 pixels across is a sprite; zoomed in to 381 pixels it is too
// large for one and the frame draws it from the mesh, just as round.
TEST_F(LiveView, ZoomedInCloseALargePointIsDrawnFromTheMeshAtItsSize) {
    const uint64_t slot = place_point(orbit_centre(), RED);
    set_scale(slot, 20);
    const auto near_area = [&](float distance) {
        const float expected = glm::pi<float>() * std::pow(outline_radius(400, distance), 2.0f);
        return wait_until([&] { return std::abs(lit_pixels(grab()) - expected) < expected / 33; },
                          10.0);
    };
    ASSERT_TRUE(near_area(INITIAL_CAMERA_DISTANCE));
    ASSERT_EQ(xdotool("mousemove --window " + std::to_string(window_id) +
                      " 400 300 click --repeat 6 --delay 5 4"),
              0);
    EXPECT_TRUE(near_area(INITIAL_CAMERA_DISTANCE * std::pow(1.0f - ZOOM_SHARE, 6.0f)));
    EXPECT_TRUE(is_red(pixel(WINDOW_CENTRE)));
}

// GL drops a point whose centre leaves the viewport; the sprites' viewport
// reaches past the window, so a sphere centred just outside shows its part.
TEST_F(LiveView, APointCentredJustPastTheWindowEdgesShowsItsVisiblePart) {
    // Scale 3 is 32 pixels across; the centres 8 pixels past the right and
    // the bottom edge.
    const float depth = INITIAL_CAMERA_DISTANCE;
    const float unit = std::tan(glm::radians(PROJECTION_FOV_DEGREES) / 2.0f) * depth / 300.0f;
    set_scale(place_point(initial_world({408 * unit, 0, -depth}), RED), 3);
    set_scale(place_point(initial_world({0, -308 * unit, -depth}), GREEN), 3);
    EXPECT_TRUE(wait_until(
        [&] {
            const window_image_t image = grab();
            int right = 0, bottom = 0;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x) {
                    right += x >= 780 && !is_black(image.at(x, y));
                    bottom += y >= 580 && !is_black(image.at(x, y));
                }
            // Each shows a segment of 157 pixels.
            return right > 120 && bottom > 120;
        },
        10.0));
}

TEST_F(LiveView, StopClosesTheWindowAndARestartOpensAFreshOne) {
    place_point(orbit_centre(), RED);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    // Zoom in, so the sphere grows; the next run starts from the initial view.
    const int before = red_pixels(grab());
    ASSERT_EQ(xdotool("mousemove --window " + std::to_string(window_id) +
                      " 400 300 click --repeat 40 --delay 5 4"),
              0);
    ASSERT_TRUE(wait_until([&] { return red_pixels(grab()) > 2 * before; }, 10.0));

    // The loop is running, so the thread ends within stop's wait.
    ASSERT_TRUE(stop());
    started = false;
    EXPECT_EQ(x11_find_window(x11, "Skyvane"), 0u);
    start_view();
    place_point(orbit_centre(), RED);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    const int after = red_pixels(grab());
    EXPECT_NEAR(after, before, before / 4 + 2);
}

} // namespace

namespace {

TEST_F(LiveView, RightDragOrbitsAboutTheCentre) {
    place_point(orbit_centre(), RED);
    place_point(BESIDE, GREEN);
    ASSERT_TRUE(wait_for_pixel(BESIDE_ON_SCREEN, is_green));

    ASSERT_EQ(drag(3, 300, 120), 0); // the right button
    EXPECT_TRUE(wait_for_pixel(BESIDE_ON_SCREEN, is_black));
    EXPECT_TRUE(is_red(pixel(WINDOW_CENTRE))) << "the orbit centre stays in place";
}

TEST_F(LiveView, MiddleDragPansTheScene) {
    place_point(orbit_centre(), RED);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    ASSERT_EQ(drag(2, 300, 60), 0); // the middle button
    // The scene follows the cursor: 60 cursor units to the right.
    EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_black));
    EXPECT_TRUE(wait_until(
        [&] {
            const window_image_t image = grab();
            for (int x = 420; x < 520; ++x)
                if (is_red(image.at(x, 300)))
                    return true;
            return false;
        },
        10.0));
}

// The release of a button held when a view stops never reaches the library;
// the next view must not orbit or pan as if it were still held.
TEST_F(LiveView, AButtonHeldWhenTheViewStopsIsNotHeldInTheNextView) {
    const glm::vec3 centre = orbit_centre();
    const uint64_t slot = create_point(centre.x, centre.y, centre.z);
    set_color(slot, 1, 0, 0);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    const std::string id = std::to_string(window_id);
    ASSERT_EQ(xdotool("mousemove --window " + id + " 600 450 mousedown 3 mousedown 2 sleep 0.3"),
              0);
    stop_view();
    start_view();
    const uint64_t again = create_point(centre.x, centre.y, centre.z);
    set_color(again, 1, 0, 0);
    ASSERT_EQ(xdotool("mousemove --window " + std::to_string(window_id) + " 100 100 sleep 0.2 " +
                      "mousemove --window " + std::to_string(window_id) + " 700 500"),
              0);
    EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    xdotool("mouseup 3 mouseup 2");
}

TEST_F(LiveView, FFramesPointsOutOfSightAndRReturnsToTheInitialView) {
    // Behind the initial eye: out of sight until framed.
    const glm::vec3 behind = orbit_centre() + glm::vec3(0, 5000, 5000);
    place_point(behind, RED);
    place_point(behind + glm::vec3(300, 0, 0), GREEN);
    place_point(orbit_centre(), BLUE);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_blue));
    ASSERT_EQ(xdotool("key --window " + std::to_string(window_id) + " f"), 0);
    EXPECT_TRUE(wait_until(
        [&] {
            const window_image_t image = grab();
            return image.count(is_red) > 0 && image.count(is_green) > 0 && image.count(is_blue) > 0;
        },
        10.0));
    ASSERT_EQ(xdotool("key --window " + std::to_string(window_id) + " r"), 0);
    EXPECT_TRUE(wait_until(
        [&] {
            const window_image_t image = grab();
            return is_blue(image.at(400, 300)) && image.count(is_red) == 0;
        },
        10.0));
}

TEST_F(LiveView, AWindowClosedByTheUserEndsTheViewUntilStop) {
    ASSERT_TRUE(x11_request_close(x11, window_id));
    ASSERT_TRUE(wait_until([&] { return x11_find_window(x11, "Skyvane") == 0; }, 10.0));
    EXPECT_TRUE(wait_until([] { return view_state() == SKYVANE_VIEW_CLOSED; }, 10.0));
    bool restarted = true;
    EXPECT_EQ(printed_by([&] { restarted = start(800, 600); }),
              "Already running! Call stop before calling start again\n");
    EXPECT_FALSE(restarted);
    EXPECT_TRUE(stop()); // the thread has ended: no wait
    EXPECT_EQ(view_state(), SKYVANE_VIEW_STOPPED);
    started = false;
    start_view();
}

} // namespace

namespace {

// Once a frame has drawn points, the render thread never writes the body
// again in this run, and it wrote it before that frame took the lock.
body_t body_in_use() {
    lock_acquire(point_lock);
    const body_t body = render_state.point_body;
    lock_release(point_lock);
    return body;
}

bool same_names(const body_t& a, const body_t& b) {
    return a.vao == b.vao && a.mesh_vbo == b.mesh_vbo && a.mesh_ebo == b.mesh_ebo &&
           a.instance_vbo == b.instance_vbo;
}

// Under the address sanitizer freed memory waits in its quarantine, so every
// frame's driver allocations would count as growth; the thread sanitizer
// maps shadow memory several times the size of every heap page the process
// touches, so a heap that moves by a few pages grows the resident set by
// megabytes.
#if defined(SKYVANE_SANITIZED)
constexpr bool FREED_MEMORY_RETURNS = false;
#else
constexpr bool FREED_MEMORY_RETURNS = true;
#endif

// A frame has drawn `count` points; polled often, since the cycles below
// wait for two frames each.
bool wait_for_drawn_count(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (latest_frame_facts().walked == count)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST_F(LiveView, ASlotReusedThousandsOfTimesKeepsTheGlObjectsAndMemoryFlat) {
    constexpr int CYCLES = 2000;
    const glm::vec3 at = orbit_centre();
    const uint64_t kept = place_point(at, RED);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    const body_t first = body_in_use();
    ASSERT_NE(first.vao, 0u);
    const size_t resident_before = resident_bytes();
    const uint64_t reused = kept + 1;
    for (int cycle = 0; cycle < CYCLES; ++cycle) {
        const uint64_t slot = create_point(at.x, at.y, at.z);
        ASSERT_EQ(slot, reused) << "the cursor hands the cleared slot out again";
        ASSERT_TRUE(wait_for_drawn_count(2)) << "cycle " << cycle;
        clear_point(slot);
        ASSERT_TRUE(wait_for_drawn_count(1)) << "cycle " << cycle;
    }
    EXPECT_TRUE(same_names(body_in_use(), first));
    // Builds that each kept GL objects would have taken kilobytes per cycle.
    const size_t resident_after = resident_bytes();
    if (FREED_MEMORY_RETURNS) {
        EXPECT_LT(resident_after, resident_before + (8u << 20))
            << "before " << resident_before << ", after " << resident_after;
    }
    clear_point(kept);
    place_point(at, RED);
    EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
}

} // namespace
