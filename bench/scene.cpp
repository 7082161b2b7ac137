/*
 * Lays out the benchmarks' points and waits on the library that draws them. A point's place
 * depends on its index alone, through one fixed shuffle of the lattice, so every run gets the same
 * scene and a mover can work out where a point belongs without storing it. The waits poll until
 * their condition holds or their time is up, while stop_fully has no time limit.
 */
#include "scene.h"

#include "probe.h"
#include "skyvane.h"
#include "support/run.h"

#include <algorithm>
#include <thread>

namespace {

constexpr int32_t LATTICE_SIDE = 39;     // 39^3 = 59319 >= POINT_CAPACITY
constexpr float LATTICE_SPACING = 40.0f; // the mesh's radius is 20

// The order in which lattice sites are taken: a fixed shuffle, so that a
// thousand points fill the same volume as the whole table does.
const std::vector<int32_t>& lattice_order() {
    // Built at the first call and then shared; the language makes this initialization safe when
    // several threads arrive together.
    static const std::vector<int32_t> order = [] {
        std::vector<int32_t> sites(LATTICE_SIDE * LATTICE_SIDE * LATTICE_SIDE);
        for (size_t i = 0; i < sites.size(); ++i)
            sites[i] = static_cast<int32_t>(i);
        uint64_t state = 0x9E3779B97F4A7C15ull;
        for (size_t i = sites.size() - 1; i > 0; --i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // Swaps with a site at or below i, which makes the result a permutation with no site
            // twice. The high bits are used because the low ones of such a generator repeat soon.
            std::swap(sites[i], sites[(state >> 33) % (i + 1)]);
        }
        return sites;
    }();
    return order;
}

void sleep_seconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

glm::vec3 scene_position(int32_t i) {
    // Indices past the last site wrap round: 59319 lands on the place of 0.
    const int32_t site = lattice_order()[static_cast<size_t>(i) % lattice_order().size()];
    // Site 1600 is 1 + 2 * 39 + 1 * 1521, so its cell is (1, 2, 1).
    const glm::vec3 cell(site % LATTICE_SIDE, (site / LATTICE_SIDE) % LATTICE_SIDE,
                         site / (LATTICE_SIDE * LATTICE_SIDE));
    const glm::vec3 centre(static_cast<float>(SKYVANE_VIEW_CENTRE_X),
                           static_cast<float>(SKYVANE_VIEW_CENTRE_Y),
                           static_cast<float>(SKYVANE_VIEW_CENTRE_Z));
    // Cells 0 to 38 less 19 give offsets from -760 to 760 on each axis.
    return centre + (cell - glm::vec3((LATTICE_SIDE - 1) / 2.0f)) * LATTICE_SPACING;
}

std::vector<uint64_t> create_scene(int32_t count, int32_t first) {
    std::vector<uint64_t> slots;
    slots.reserve(static_cast<size_t>(count));
    for (int32_t i = first; i < first + count; ++i) {
        const glm::vec3 p = scene_position(i);
        slots.push_back(create_point(p.x, p.y, p.z));
    }
    return slots;
}

bool wait_until_drawn(double timeout) {
    return wait_until(all_live_points_drawn, timeout);
}

bool wait_for_frames(uint64_t count, double timeout) {
    const uint64_t target = frames_presented() + count;
    const double deadline = steady_seconds() + timeout;
    while (frames_presented() < target) {
        if (steady_seconds() > deadline)
            return false;
        sleep_seconds(0.001);
    }
    return true;
}

stop_result_t stop_fully() {
    const double begin = steady_seconds();
    // Starts at 1 to include the call that returns true: two refusals first make 3.
    int calls = 1;
    while (!stop())
        ++calls;
    return stop_result_t{steady_seconds() - begin, calls};
}
