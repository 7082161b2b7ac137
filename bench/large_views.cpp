// Views of a thousand to ten million points of a terrain: how long a
// host's point call waits while the view draws, and how long an orbit step
// takes from the host's look_at to the frame that shows it.
#include "call_latency.h"
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "stages.h"
#include "stats.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* SECTION = "large views, a terrain, 800x600";

// A terrain scan: a square lattice of points 40 apart over rolling hills,
// as bench/point_memory.py draws it.
constexpr float SPACING = 40.0f;

uint64_t terrain_side(uint64_t count) {
    return static_cast<uint64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
}

std::vector<float> terrain(uint64_t count) {
    const uint64_t side = terrain_side(count);
    std::vector<float> xyz;
    xyz.reserve(3 * count);
    for (uint64_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % side) * SPACING;
        const float z = static_cast<float>(i / side) * SPACING;
        xyz.insert(xyz.end(), {x, 200.0f * std::sin(x / 3000.0f) * std::cos(z / 2000.0f), z});
    }
    return xyz;
}

// update_point of slots at random, each timed, for the configured while.
void host_call_row(const config_t& config, table_t& table, const std::string& label,
                   const std::vector<uint64_t>& slots, const std::vector<float>& xyz) {
    call_latency_row(config, table, SECTION, label + ": update_point while it draws, 1 thread",
                     [&](uint64_t r) {
                         const uint64_t i = r % slots.size();
                         update_point(slots[i], xyz[3 * i], xyz[3 * i + 1] + 1.0f, xyz[3 * i + 2]);
                     });
}

// Orbit steps of a still cloud, the whole terrain in view: each a look_at a
// little further round its middle, timed until read_frame returns the frame
// begun after it, which is the first that shows the step.
// `what` names the steps: the first after the points came to rest, or the
// next, once the CPU way has sorted the still cloud and laid it out.
void orbit_row(const config_t& config, table_t& table, const std::string& label, uint64_t count,
               const std::string& what) {
    const float extent = static_cast<float>(terrain_side(count)) * SPACING;
    const glm::vec3 centre(extent / 2.0f, 0.0f, extent / 2.0f);
    const float away = extent;
    std::vector<uint8_t> rgba(static_cast<size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT * 4);
    std::vector<double> steps;
    const double begin = steady_seconds();
    for (int step = 0; step < config.orbit_steps ||
                       (steady_seconds() - begin < config.min_frame_seconds && step < 1000);
         ++step) {
        const float yaw = 0.02f * static_cast<float>(step);
        const glm::vec3 eye = centre + glm::vec3(away * std::cos(yaw), away, away * std::sin(yaw));
        const double before = steady_seconds();
        look_at(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z);
        if (!read_frame(rgba.data(), WINDOW_WIDTH, WINDOW_HEIGHT)) {
            table.errors.push_back("no frame read of " + label);
            return;
        }
        steps.push_back(steady_seconds() - before);
        // The host's own pace: a user's mouse moves between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    table.rows.push_back(timing_row(SECTION, label + ": orbit step, look_at to its frame, " + what,
                                    steps, "read_frame after each look_at"));
}

} // namespace

void bench_large_views(const config_t& config, table_t& table) {
    for (const uint64_t count : config.large_view_levels) {
        std::fprintf(stderr, "bench: a large view of %llu points\n",
                     static_cast<unsigned long long>(count));
        const std::vector<float> xyz = terrain(count);
        const std::string label = format_count(static_cast<double>(count)) + " points";
        if (!set_capacity(count) || !start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
            table.errors.push_back("no view of " + label);
            break;
        }
        std::vector<uint64_t> slots(count);
        create_points(xyz.data(), count, slots.data());
        if (!wait_until_drawn(600.0) || !wait_for_frames(2, 600.0)) {
            table.errors.push_back("no frame drew the " + label);
            stop_fully();
            break;
        }
        orbit_row(config, table, label, count, "first steps");
        orbit_row(config, table, label, count, "next steps");
        host_call_row(config, table, label, slots, xyz);
        stop_fully();
    }
    set_capacity(SKYVANE_CAPACITY);
}
