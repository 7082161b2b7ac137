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

// A frame lays records at rest out in their order once it is sorted, and
// only then; the layout holds until the records' version changes, and a
// walk that writes them back in their first order finds them in the kept
// order, with no new sort.
TEST(SpatialOrder, RecordsAtRestAreLaidOutOnceAndANewVersionReadsThroughTheOrder) {
    work_pool_t pool;
    spatial_order_t s;
    const std::vector<point_instance_t> walked = reversed_line(5000);
    s.records_version = 0;
    for (int frame = 0; frame < SORT_FRAMES; ++frame) {
        advance_spatial_order(s, walked, pool);
        EXPECT_FALSE(order_to_lay_out(s, walked.size())) << "records of no version";
    }
    s.records_version = 1;
    int frames = 0;
    while (!order_to_lay_out(s, walked.size()) && frames++ < 2 * SORT_FRAMES)
        advance_spatial_order(s, walked, pool);
    ASSERT_TRUE(order_to_lay_out(s, walked.size()));
    ASSERT_TRUE(in_spatial_order(s, walked));
    EXPECT_FALSE(order_to_lay_out(s, walked.size() + 1)) << "another number of records";

    std::vector<point_instance_t> laid_out;
    lay_out_in_order(s.order, walked, laid_out, pool);
    ASSERT_EQ(laid_out.size(), walked.size());
    for (size_t i = 0; i < laid_out.size(); ++i)
        ASSERT_EQ(laid_out[i].position, walked[s.order[i]].position) << i;
    // The reversed line, laid out, runs forward.
    EXPECT_LT(laid_out.front().position.x, laid_out.back().position.x);
    note_laid_out(s, true);
    EXPECT_TRUE(records_in_order(s));
    EXPECT_FALSE(order_to_lay_out(s, laid_out.size()));
    const std::vector<uint32_t> order = s.order;
    for (int frame = 0; frame < SORT_FRAMES; ++frame) {
        advance_spatial_order(s, laid_out, pool);
        EXPECT_TRUE(records_in_order(s));
    }
    EXPECT_EQ(s.order, order);

    // Walked again in their first order, under a new version: read through
    // the kept order until a sort of their own is done.
    s.records_version = 2;
    EXPECT_FALSE(records_in_order(s));
    advance_spatial_order(s, walked, pool);
    EXPECT_EQ(s.order, order);
    EXPECT_TRUE(sorts_within(s, walked, pool, 1)) << "spatial from the first frame";

    // Room that could not be had leaves the records as they were, and the
    // layout is not tried again at that version.
    while (!order_to_lay_out(s, walked.size()) && frames++ < 4 * SORT_FRAMES)
        advance_spatial_order(s, walked, pool);
    ASSERT_TRUE(order_to_lay_out(s, walked.size()));
    note_laid_out(s, false);
    EXPECT_FALSE(records_in_order(s));
    EXPECT_FALSE(order_to_lay_out(s, walked.size()));
}

} // namespace
