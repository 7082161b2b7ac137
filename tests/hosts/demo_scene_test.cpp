/*
 * Runs the demo's scene in a live 320 by 240 view and compares what the scene holds with what the
 * point table shows. Each test creates a scene, steps it a fixed number of ticks and reads its
 * points back by slot, so the view must be running before the scene is created and until the last
 * read. The slots kept by the swarm, the comets and their trails link the two sides.
 */
#include "demo_scene.h"
#include "skyvane.h"
#include "skyvane/host/points.h"
#include "support/point_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The demo's scene against the real point table, with the view running.
class DemoScene : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(start(320, 240)); }
    // The next test calls start() again, so the fixture does not leave before stop() has returned
    // true.
    void TearDown() override {
        while (!stop()) {
        }
    }

    // Repeats stay in the list, so a slot held twice shows as a set smaller than the list. Empty
    // trail places are left out.
    static std::vector<uint64_t> held_slots(const demo_scene_t& scene) {
        std::vector<uint64_t> slots;
        for (const swarm_point_t& point : scene.swarm)
            slots.push_back(point.slot);
        for (const comet_t& comet : scene.comets) {
            slots.push_back(comet.slot);
            for (uint64_t slot : comet.trail)
                if (slot != SKYVANE_NO_SLOT)
                    slots.push_back(slot);
        }
        return slots;
    }

    // The length of the Lorenz system's derivative at p, with the parameters 10, 28 and 8/3. At
    // (1, 1, 1) the terms are 0, 26 and -5/3, a speed of about 26.05.
    static double speed(const demo_vec3_t& p) {
        const double dx = 10.0 * (p.y - p.x);
        const double dy = p.x * (28.0 - p.z) - p.y;
        const double dz = p.x * p.y - 8.0 / 3.0 * p.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
};

TEST_F(DemoScene, EveryPointItHoldsIsLiveAndNoOtherOverALongRun) {
    demo_scene_t scene = create_scene(200);
    for (int tick = 0; tick < 400; ++tick)
        step_scene(scene);
    const std::vector<uint64_t> slots = held_slots(scene);
    EXPECT_EQ(slots.size(), scene_point_bound(scene));
    EXPECT_EQ(std::set<uint64_t>(slots.begin(), slots.end()).size(), slots.size());
    // Rebirths and trails clear exactly what they replace.
    EXPECT_EQ(live_slots(), std::set<uint64_t>(slots.begin(), slots.end()));

    clear_scene(scene);
    EXPECT_TRUE(live_slots().empty());
}

TEST_F(DemoScene, SlowPointsAreBlueAndFastOnesRed) {
    demo_scene_t scene = create_scene(600);
    for (int tick = 0; tick < 5; ++tick)
        step_scene(scene);
    std::vector<swarm_point_t> swarm = scene.swarm;
    std::sort(swarm.begin(), swarm.end(), [](const swarm_point_t& a, const swarm_point_t& b) {
        return speed(a.state) < speed(b.state);
    });
    // The sorted swarm is read from both ends: with 600 points, i runs to 59 and pairs entry 0
    // with 599, then 59 with 540.
    const size_t tenth = swarm.size() / 10;
    for (size_t i = 0; i < tenth; ++i) {
        const glm::vec3 slow = read_slot(swarm[i].slot).color;
        const glm::vec3 fast = read_slot(swarm[swarm.size() - 1 - i].slot).color;
        EXPECT_GT(slow.b, slow.r) << "slow point " << i;
        EXPECT_GT(fast.r, fast.b) << "fast point " << i;
    }
}

TEST_F(DemoScene, RebornPointsGrowInAndTrailsFadeOut) {
    demo_scene_t scene = create_scene(600);
    for (int tick = 0; tick < 40; ++tick)
        step_scene(scene);
    // The largest scale in the swarm stands for the grown size, so the test needs no constant from
    // the scene.
    float full_scale = 0.0f;
    for (const swarm_point_t& point : scene.swarm)
        full_scale = std::max(full_scale, read_slot(point.slot).scale);
    // Without a young point the growth check would pass untested, hence the count. Ages from 1 to
    // 2 are held to neither scale.
    int young = 0;
    for (const swarm_point_t& point : scene.swarm) {
        const point_t slot = read_slot(point.slot);
        EXPECT_TRUE(std::isinf(slot.lifetime));
        if (point.age < 1.0) {
            ++young;
            EXPECT_LT(slot.scale, full_scale) << point.age;
        } else if (point.age > 2.0) {
            EXPECT_EQ(slot.scale, full_scale) << point.age;
        }
    }
    EXPECT_GT(young, 0);

    for (const comet_t& comet : scene.comets) {
        EXPECT_TRUE(std::isinf(read_slot(comet.slot).lifetime));
        for (uint64_t slot : comet.trail) {
            ASSERT_NE(slot, SKYVANE_NO_SLOT);
            const point_t trail = read_slot(slot);
            EXPECT_GT(trail.lifetime, 0.0);
            EXPECT_TRUE(std::isfinite(trail.lifetime));
            EXPECT_LT(trail.scale, read_slot(comet.slot).scale);
        }
    }
}

} // namespace
