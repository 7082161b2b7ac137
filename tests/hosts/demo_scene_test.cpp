#include "demo_scene.h"
#include "host/points.h"
#include "skyvane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The demo's scene against the real point table, with the view running.
class DemoScene : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(start(320, 240)); }
    void TearDown() override {
        while (!stop()) {
        }
    }

    static int live_slots() {
        lock_acquire(point_lock);
        int live = 0;
        for (const point_t& point : point_table)
            live += point.free ? 0 : 1;
        lock_release(point_lock);
        return live;
    }

    static point_t slot_copy(uint64_t slot) {
        lock_acquire(point_lock);
        const point_t copy = point_table[slot_index(slot)];
        lock_release(point_lock);
        return copy;
    }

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
    for (uint64_t slot : slots)
        EXPECT_FALSE(slot_copy(slot).free) << slot;
    // Rebirths and trails clear exactly what they replace.
    EXPECT_EQ(live_slots(), static_cast<int>(slots.size()));

    clear_scene(scene);
    EXPECT_EQ(live_slots(), 0);
}

TEST_F(DemoScene, SlowPointsAreBlueAndFastOnesRed) {
    demo_scene_t scene = create_scene(600);
    for (int tick = 0; tick < 5; ++tick)
        step_scene(scene);
    std::vector<swarm_point_t> swarm = scene.swarm;
    std::sort(swarm.begin(), swarm.end(), [](const swarm_point_t& a, const swarm_point_t& b) {
        return speed(a.state) < speed(b.state);
    });
    const size_t tenth = swarm.size() / 10;
    for (size_t i = 0; i < tenth; ++i) {
        const glm::vec3 slow = slot_copy(swarm[i].slot).color;
        const glm::vec3 fast = slot_copy(swarm[swarm.size() - 1 - i].slot).color;
        EXPECT_GT(slow.b, slow.r) << "slow point " << i;
        EXPECT_GT(fast.r, fast.b) << "fast point " << i;
    }
}

TEST_F(DemoScene, RebornPointsGrowInAndTrailsFadeOut) {
    demo_scene_t scene = create_scene(600);
    for (int tick = 0; tick < 40; ++tick)
        step_scene(scene);
    float full_scale = 0.0f;
    for (const swarm_point_t& point : scene.swarm)
        full_scale = std::max(full_scale, slot_copy(point.slot).scale);
    int young = 0;
    for (const swarm_point_t& point : scene.swarm) {
        const point_t slot = slot_copy(point.slot);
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
        EXPECT_TRUE(std::isinf(slot_copy(comet.slot).lifetime));
        for (uint64_t slot : comet.trail) {
            ASSERT_NE(slot, SKYVANE_NO_SLOT);
            const point_t trail = slot_copy(slot);
            EXPECT_GT(trail.lifetime, 0.0);
            EXPECT_TRUE(std::isfinite(trail.lifetime));
            EXPECT_LT(trail.scale, slot_copy(comet.slot).scale);
        }
    }
}

} // namespace
