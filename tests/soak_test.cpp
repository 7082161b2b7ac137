// A long run of everything at once: four host threads create, move, recolour,
// time, resize and clear points at random over the whole slot range, with
// values that are not finite among them, while the user orbits, zooms and
// resizes the window and the view is stopped and started every few seconds.
// Afterwards every run has ended with stop, memory and GL names have not
// grown, and the picture shows exactly the live points whose values are
// finite. SKYVANE_SOAK_SECONDS sets the length (`make soak`); the suite runs
// a short form.
#include "body/body.h"
#include "camera/camera.h"
#include "skyvane.h"
#include "skyvane/host/lifecycle.h"
#include "skyvane/host/points.h"
#include "skyvane/render/render_state.h"
#include "support/live_view.h"
#include "support/point_table.h"
#include "support/sanitized.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <malloc.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int HOST_THREADS = 4;
constexpr double SHORT_SOAK_SECONDS = 8.0;
constexpr double RUN_SECONDS = 2.0;
// Each thread keeps at most this many points it created; older ones it
// clears, so frames stay short and stop meets no long walk.
constexpr size_t MOST_POINTS_PER_THREAD = 100;
constexpr double PATIENCE_SECONDS = 60.0;
#if !defined(SKYVANE_SANITIZED)
// GLFW, Xlib and Mesa keep some memory of their own per window: 20 to 30 KiB
// a run here, with the user's input and the points' traffic (5 KiB in the
// lifecycle torture, which has neither). Anything the library kept per run
// or per point, a table or a slot array, goes far past the bound.
constexpr size_t MOST_GROWTH_PER_RUN = 64 * 1024;
#endif

// Points are placed only at the centres of a grid of cells in the initial
// view of an 800 x 600 window, far enough apart that no sphere reaches the
// next cell, or at places that are not finite.
constexpr int GRID_COLUMNS = 8;
constexpr int GRID_ROWS = 6;
constexpr float CELL_PIXELS = 90.0f;

glm::vec2 cell_centre(int cell) {
    return glm::vec2(85.0f + CELL_PIXELS * static_cast<float>(cell % GRID_COLUMNS),
                     75.0f + CELL_PIXELS * static_cast<float>(cell / GRID_COLUMNS));
}

// The world point that the initial view shows at a window pixel, at the depth
// of the orbit centre.
glm::vec3 world_at(glm::vec2 pixel) {
    const orbit_camera_t view = initial_camera();
    const projection_params_t projection(800, 600, PROJECTION_FOV_DEGREES);
    const glm::vec4 viewport(0, 0, 800, 600);
    const glm::vec3 centre =
        glm::project(orbit_centre(), view.view(), projection.projection(), viewport);
    return glm::unProject(glm::vec3(pixel.x, 600.0f - pixel.y, centre.z), view.view(),
                          projection.projection(), viewport);
}

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INFINITE = std::numeric_limits<float>::infinity();

// Bright colours only, so a drawn point is never taken for the background.
const glm::vec3 COLOURS[] = {{1, 0.2f, 0.2f}, {0.2f, 1, 0.2f}, {0.3f, 0.3f, 1}, {1, 1, 0.2f}};

float spoiled_or(float value, std::mt19937_64& random) {
    switch (random() % 16) {
    case 0:
        return NOT_A_NUMBER;
    case 1:
        return INFINITE;
    case 2:
        return -INFINITE;
    default:
        return value;
    }
}

// A slot this thread created, or any slot, named by a huge alias half the time.
uint64_t some_slot(const std::vector<uint64_t>& mine, std::mt19937_64& random) {
    if (mine.empty() || random() % 4 == 0)
        return random_slot(random);
    const uint64_t slot = mine[random() % mine.size()];
    const uint64_t laps = (std::numeric_limits<uint64_t>::max() - slot) / POINT_CAPACITY;
    return random() % 2 == 0 ? slot : slot + POINT_CAPACITY * (random() % (laps + 1));
}

// The GL names the render thread made in one run: its program and the
// sphere that draws every point.
struct run_names_t {
    uint32_t program, vao, mesh_vbo, mesh_ebo, instance_vbo;
    bool operator==(const run_names_t& other) const {
        return program == other.program && vao == other.vao && mesh_vbo == other.mesh_vbo &&
               mesh_ebo == other.mesh_ebo && instance_vbo == other.instance_vbo;
    }
};

const std::vector<glm::vec3>& cell_places() {
    static const std::vector<glm::vec3> places = [] {
        std::vector<glm::vec3> all;
        for (int cell = 0; cell < GRID_COLUMNS * GRID_ROWS; ++cell)
            all.push_back(world_at(cell_centre(cell)));
        return all;
    }();
    return places;
}

void host_thread(unsigned seed, const std::atomic<bool>& done) {
    std::mt19937_64 random(seed);
    std::vector<uint64_t> mine;
    while (!done) {
        const glm::vec3 at = cell_places()[random() % cell_places().size()];
        const glm::vec3 colour = COLOURS[random() % 4];
        switch (random() % 8) {
        case 0:
        case 1: {
            if (mine.size() >= MOST_POINTS_PER_THREAD) {
                clear_point(mine.front());
                mine.erase(mine.begin());
            }
            const uint64_t slot = create_point(spoiled_or(at.x, random), at.y, at.z);
            if (slot == SKYVANE_NO_SLOT)
                break;
            set_color(slot, colour.r, colour.g, colour.b);
            mine.push_back(slot);
            break;
        }
        case 2:
            update_point(some_slot(mine, random), at.x, spoiled_or(at.y, random), at.z);
            break;
        case 3:
            set_color(some_slot(mine, random), spoiled_or(colour.r, random), colour.g, colour.b);
            break;
        case 4:
            set_scale(some_slot(mine, random), spoiled_or(0.5f + (random() % 3) * 0.5f, random));
            break;
        case 5:
            // Lifetimes that never end within the soak, so only values decide.
            set_lifetime(some_slot(mine, random), spoiled_or(1e6f, random));
            break;
        case 6:
            clear_point(random_slot(random));
            break;
        default:
            if (!mine.empty() && random() % 2 == 0) {
                clear_point(mine.front());
                mine.erase(mine.begin());
            }
            break;
        }
    }
}

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A live point that must be on screen: every value it holds is finite (its
// lifetime may be the default infinity, which never fades).
bool shown(const point_t& point) {
    return !point.free && finite(point.to) && finite(point.color) && std::isfinite(point.scale) &&
           point.scale > 0 && !std::isnan(point.lifetime) && point.lifetime > 0;
}

// A live point whose picture is not defined: some value it holds is not.
bool spoiled(const point_t& point) {
    return !point.free && finite(point.to) && !shown(point);
}

int cell_of(glm::vec3 place) {
    const std::vector<glm::vec3>& places = cell_places();
    const auto found = std::find(places.begin(), places.end(), place);
    return found == places.end() ? -1 : static_cast<int>(found - places.begin());
}

// How a picture of the final view differs from what the table says.
struct picture_t {
    std::vector<int> wrong_cells;
    int stray_pixels = 0;
};

picture_t compare(const window_image_t& image, const std::vector<int>& expected) {
    picture_t picture;
    if (image.width != 800 || image.height != 600) {
        picture.stray_pixels = -1;
        return picture;
    }
    for (int cell = 0; cell < GRID_COLUMNS * GRID_ROWS; ++cell) {
        const glm::vec2 at = cell_centre(cell);
        const bool lit = !is_black(image.at(static_cast<int>(at.x), static_cast<int>(at.y)));
        if ((expected[cell] == 1 && !lit) || (expected[cell] == 0 && lit))
            picture.wrong_cells.push_back(cell);
    }
    // Nothing may be drawn between the cells, where no point is.
    for (int y = 0; y < 600; y += 5)
        for (int x = 0; x < 800; x += 5) {
            const glm::vec2 from_cell =
                glm::mod(glm::vec2(x, y) - cell_centre(0) + glm::vec2(CELL_PIXELS / 2),
                         CELL_PIXELS) -
                glm::vec2(CELL_PIXELS / 2);
            if (glm::length(from_cell) > CELL_PIXELS * 0.45f && !is_black(image.at(x, y)))
                ++picture.stray_pixels;
        }
    return picture;
}

double soak_seconds() {
    const char* seconds = std::getenv("SKYVANE_SOAK_SECONDS");
    return seconds != nullptr ? std::atof(seconds) : SHORT_SOAK_SECONDS;
}

class Soak : public LiveView {
  protected:
    // The user: orbits, zooms and resizes the window of the current run.
    void user_loop(const std::atomic<bool>& done, const std::atomic<unsigned long>& target) {
        std::mt19937 random(7);
        while (!done) {
            const std::string id = std::to_string(target.load());
            switch (random() % 3) {
            case 0:
                xdotool("mousemove --window " + id + " 400 300 mousedown 3 mousemove_relative 40 " +
                        "10 mouseup 3");
                break;
            case 1:
                xdotool("mousemove --window " + id + " 400 300 click " +
                        (random() % 2 == 0 ? "4" : "5"));
                break;
            default:
                xdotool("windowsize " + id + " " + std::to_string(400 + random() % 500) + " " +
                        std::to_string(300 + random() % 400));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
};

TEST_F(Soak, EverythingAtOnceLeavesACleanViewAndNoGrowth) {
#if !defined(SKYVANE_SANITIZED)
    // One arena, so that every thread's allocations are counted.
    ASSERT_EQ(mallopt(M_ARENA_MAX, 1), 1);
    size_t heap_after_first_run = 0;
#endif
    const int runs = std::max(2, static_cast<int>(soak_seconds() / RUN_SECONDS));
    std::atomic<bool> done{false};
    std::atomic<unsigned long> user_target{window_id};
    run_names_t first_names{};
    std::vector<std::thread> hosts;
    for (int i = 0; i < HOST_THREADS; ++i)
        hosts.emplace_back(host_thread, 100u + i, std::cref(done));
    std::atomic<bool> user_done{false};
    std::thread user([&] { user_loop(user_done, user_target); });

    int stops_needing_retries = 0;
    bool going = true;
    for (int run = 1; run < runs && going; ++run) {
        std::this_thread::sleep_for(std::chrono::duration<double>(RUN_SECONDS));
        if (!stop())
            ++stops_needing_retries;
        going = stop_eventually(PATIENCE_SECONDS);
        EXPECT_TRUE(going) << "run " << run;
        if (!going)
            break;
        started = false;
        // The render thread has ended, so its globals are quiet. Every run
        // starts from a fresh context, so it makes the same names.
        const run_names_t names{render_state.shader_program, render_state.point_body.vao,
                                render_state.point_body.mesh_vbo, render_state.point_body.mesh_ebo,
                                render_state.point_body.instance_vbo};
        if (run == 1)
            first_names = names;
        EXPECT_EQ(names, first_names) << "run " << run;
#if !defined(SKYVANE_SANITIZED)
        if (run == 1)
            heap_after_first_run = mallinfo2().uordblks;
#endif
        // The user lets go before the last run, so its view stays the
        // initial one at the initial size.
        if (run == runs - 1) {
            user_done = true;
            user.join();
        }
        start_view();
        going = started && window_id != 0;
        user_target = window_id;
    }

    // The host threads finish the last run.
    user_done = true;
    if (user.joinable())
        user.join();
    if (going)
        std::this_thread::sleep_for(std::chrono::duration<double>(RUN_SECONDS));
    done = true;
    for (std::thread& host : hosts)
        host.join();
    ASSERT_TRUE(going);
    ASSERT_TRUE(wait_until(all_live_points_drawn, PATIENCE_SECONDS));

    std::vector<int> expected(GRID_COLUMNS * GRID_ROWS, 0); // 1 shown, -1 undefined
    lock_acquire(point_lock);
    for (uint64_t i = 0; i < point_capacity; ++i) {
        const point_t& point = point_table[i];
        const int cell = finite(point.to) ? cell_of(point.to) : -1;
        EXPECT_TRUE(cell >= 0 || !finite(point.to) || point.free);
        if (cell < 0 || point.free)
            continue;
        // A point with a value that is not finite has no defined picture,
        // and it may hide a finite one at the same place.
        if (spoiled(point))
            expected[cell] = -1;
        else if (shown(point) && expected[cell] == 0)
            expected[cell] = 1;
    }
    lock_release(point_lock);
    const int shown_cells = static_cast<int>(std::count(expected.begin(), expected.end(), 1));
    EXPECT_GT(shown_cells, 0);

    // A frame of the final table may take a while to come: wait for it.
    picture_t picture;
    const bool drawn = wait_until(
        [&] {
            picture = compare(grab(), expected);
            return picture.wrong_cells.empty() && picture.stray_pixels == 0;
        },
        PATIENCE_SECONDS);
    EXPECT_TRUE(drawn);
    for (const int cell : picture.wrong_cells)
        ADD_FAILURE() << "cell " << cell
                      << (expected[cell] == 1 ? " holds a live point with finite values but is dark"
                                              : " holds no live point but is lit");
    EXPECT_EQ(picture.stray_pixels, 0) << "pixels lit between the cells";
    RecordProperty("runs", runs);
    RecordProperty("stops_needing_retries", stops_needing_retries);
    RecordProperty("shown_cells", shown_cells);

#if !defined(SKYVANE_SANITIZED)
    stop_view();
    const size_t heap_at_end = mallinfo2().uordblks;
    const size_t growth =
        heap_at_end > heap_after_first_run ? heap_at_end - heap_after_first_run : 0;
    EXPECT_LT(growth, MOST_GROWTH_PER_RUN * static_cast<size_t>(runs))
        << "heap after the first run " << heap_after_first_run << ", at the end " << heap_at_end;
#endif
}

} // namespace
