#include "raster/spatial_order.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

// Points along a line, placed so that the record order is the reverse of
// the spatial one.
std::vector<point_instance_t> reversed_line(size_t count) {
    std::vector<point_instance_t> points(count);
    for (size_t i = 0; i < count; ++i)
        points[i].position = glm::vec3(static_cast<float>(count - 1 - i), 0.0f, 0.0f);
    return points;
}

// The order's Morton codes never fall: the records are in spatial order.
bool in_spatial_order(const spatial_order_t& s, const std::vector<point_instance_t>& points) {
    glm::vec3 low(INFINITY), high(-INFINITY);
    for (const point_instance_t& p : points) {
        low = glm::min(low, p.position);
        high = glm::max(high, p.position);
    }
    for (size_t i = 1; i < s.order.size(); ++i)
        if (morton_code(points[s.order[i - 1]].position, low, high) >
            morton_code(points[s.order[i]].position, low, high))
            return false;
    return true;
}

bool is_permutation(const std::vector<uint32_t>& order) {
    std::vector<bool> seen(order.size(), false);
    for (uint32_t i : order) {
        if (i >= order.size() || seen[i])
            return false;
        seen[i] = true;
    }
    return true;
}

// Steps frames until the order is spatial, at most `frames`.
bool sorts_within(spatial_order_t& s, const std::vector<point_instance_t>& points,
                  work_pool_t& pool, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        advance_spatial_order(s, points, pool);
        EXPECT_TRUE(is_permutation(s.order));
        if (in_spatial_order(s, points))
            return true;
    }
    return false;
}

// Enough frames for a wait between sorts and a whole sort after it.
constexpr int SORT_FRAMES = 16;

// Records kept at one version keep a finished order; records that move
// under a new version, before or while a sort runs, are sorted again, so
// skipping sorts at rest never leaves a stale order.
TEST(SpatialOrder, RecordsAtRestKeepTheirOrderAndMovedRecordsAreSortedAgain) {
    struct move_case_t {
        const char* name;
        int frames_before_move; // after the first sort is begun
    };
    const move_case_t cases[] = {
        {"moved after the sort finished", SORT_FRAMES},
        {"moved between passes of the sort", 2},
        {"moved after the sort's first step", 1},
    };
    work_pool_t pool;
    for (const move_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        spatial_order_t s;
        std::vector<point_instance_t> points = reversed_line(5000);
        s.records_version = 1;
        for (int frame = 0; frame < c.frames_before_move; ++frame)
            advance_spatial_order(s, points, pool);
        // The line turned round: the spatial order is the record order now.
        for (size_t i = 0; i < points.size(); ++i)
            points[i].position.x = static_cast<float>(i);
        s.records_version = 2;
        ASSERT_TRUE(sorts_within(s, points, pool, 2 * SORT_FRAMES));
        // At rest the finished order stays, frame after frame.
        const std::vector<uint32_t> sorted = s.order;
        for (int frame = 0; frame < 2 * SORT_FRAMES; ++frame)
            advance_spatial_order(s, points, pool);
        EXPECT_EQ(s.order, sorted);
    }
}

// Records of no known version are sorted again and again as they move.
TEST(SpatialOrder, RecordsOfNoVersionAreSortedAsTheyMove) {
    work_pool_t pool;
    spatial_order_t s;
    std::vector<point_instance_t> points = reversed_line(3000);
    ASSERT_TRUE(sorts_within(s, points, pool, SORT_FRAMES));
    for (size_t i = 0; i < points.size(); ++i)
        points[i].position.x = static_cast<float>(i);
    EXPECT_TRUE(sorts_within(s, points, pool, 2 * SORT_FRAMES));
}

} // namespace
