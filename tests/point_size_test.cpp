// The size points are drawn at: pixels that keep a sphere's width on screen
// near and far with exact depth, a share of the scene that follows the
// cloud, and the refusal of sizes and units that mean nothing.
#include "body/point_size.h"
#include "skyvane.h"
#include "skyvane/shared/view_requests.h"
#include "support/live_view.h"
#include "support/output.h"
#include "support/place_point.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
// Where the eye of these views sits, looking down -Z at the origin.
constexpr float EYE_Z = 1000.0f;

struct frame_t {
    std::vector<uint8_t> rgba;
    rgb_t at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * WIDTH + x) * 4];
        return rgb_t{p[0], p[1], p[2]};
    }
};

frame_t next_frame() {
    frame_t frame;
    frame.rgba.assign(static_cast<size_t>(WIDTH) * HEIGHT * 4, 0);
    EXPECT_TRUE(read_frame(frame.rgba.data(), WIDTH, HEIGHT));
    return frame;
}

bool is_lit(rgb_t p) {
    return p.r + p.g + p.b > 30;
}

// The lit pixels' extent across and up, in whole pixels.
struct extent_t {
    int across;
    int up;
};

extent_t lit_extent(const frame_t& frame) {
    int left = WIDTH, right = -1, top = HEIGHT, bottom = -1;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (is_lit(frame.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return extent_t{right - left + 1, bottom - top + 1};
}

int count_pixels(const frame_t& frame, bool (*predicate)(rgb_t)) {
    int n = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            n += predicate(frame.at(x, y)) ? 1 : 0;
    return n;
}

// A point on the view axis, `depth` in front of the eye.
glm::vec3 on_axis(float depth) {
    return glm::vec3(0.0f, 0.0f, EYE_Z - depth);
}

void look_down_the_axis() {
    look_at(0.0f, 0.0f, EYE_Z, 0.0f, 0.0f, 0.0f);
}

TEST_F(LiveView, APixelSizeKeepsItsDiameterNearAndFarAndAcrossRuns) {
    set_point_size(30.0f, SKYVANE_SIZE_PIXELS);
    stop_view();
    start_view();
    look_down_the_axis();
    std::vector<extent_t> seen;
    for (const float depth : {20.0f, 300.0f, 3000.0f, 60000.0f}) {
        SCOPED_TRACE(depth);
        const uint64_t slot = place_point(on_axis(depth), glm::vec3(1, 0, 0));
        ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
        const extent_t extent = lit_extent(next_frame());
        EXPECT_NEAR(extent.across, 30, 1);
        EXPECT_NEAR(extent.up, 30, 1);
        seen.push_back(extent);
        clear_point(slot);
    }
    for (const extent_t& extent : seen) {
        EXPECT_LE(std::abs(extent.across - seen[0].across), 1);
        EXPECT_LE(std::abs(extent.up - seen[0].up), 1);
    }
    // A point's scale multiplies the size.
    set_scale(place_point(on_axis(500.0f), glm::vec3(1, 0, 0)), 2.0f);
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    EXPECT_NEAR(lit_extent(next_frame()).across, 60, 1);
}

// Far away, a sphere of 20 world units would be half a pixel across; at 30
// pixels the cursor finds it where it is drawn, and only there.
TEST_F(LiveView, ThePointerFindsAPixelSizedSphereWhereItIsDrawn) {
    set_point_size(30.0f, SKYVANE_SIZE_PIXELS);
    look_down_the_axis();
    const uint64_t slot = place_point(on_axis(60000.0f), glm::vec3(1, 0, 0));
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    const std::string move = "mousemove --window " + std::to_string(window_id) + " ";
    // Pixels right of the centre, and whether the sphere of radius 15 is
    // under the pixel's centre.
    const std::pair<int, bool> cursors[] = {{13, true}, {16, false}, {-14, true}, {-17, false}};
    for (const auto& [off, on] : cursors) {
        SCOPED_TRACE(off);
        ASSERT_EQ(
            xdotool(move + std::to_string(WIDTH / 2 + off) + " " + std::to_string(HEIGHT / 2)), 0);
        const uint64_t found = on ? slot : SKYVANE_NO_SLOT;
        EXPECT_TRUE(wait_until([&] { return hovered_point(nullptr) == found; }, 10.0));
    }
}

// Two spheres on the view axis in pixel sizes: a red one of 30 pixels at
// depth 1000 and a green one of 60 (scale 2) `behind` further away. Each
// world radius is the one whose outline has that width at its depth, about
// 0.0207 of the depth for 30 pixels, so the spheres meet in space as solids.
struct depth_case_t {
    const char* name;
    float behind;
    bool red_in_the_middle;
    bool red_shows;
};

TEST_F(LiveView, PixelSizedSpheresMeetAtTheirExactDepths) {
    set_point_size(30.0f, SKYVANE_SIZE_PIXELS);
    look_down_the_axis();
    const std::vector<depth_case_t> cases = {
        // Red reaches 979.3 to 1020.7, green 968.2 to 1051.8: red is inside
        // green, though its centre is nearer.
        {"a small sphere inside a large one", 10.0f, false, false},
        // Green now begins at 996.9, behind red's front at 979.3.
        {"a small sphere poking out of a large one", 40.0f, true, true},
        {"a small sphere behind a large one", -200.0f, false, false},
        {"a small sphere before a large one", 400.0f, true, true},
    };
    for (const depth_case_t& c : cases)
        for (const bool red_first : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (red_first ? ", red first" : ", green first"));
            std::vector<uint64_t> slots;
            for (const bool red : {red_first, !red_first}) {
                const float depth = red ? 1000.0f : 1000.0f + c.behind;
                slots.push_back(
                    place_point(on_axis(depth), red ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
                if (!red)
                    set_scale(slots.back(), 2.0f);
            }
            ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
            const frame_t frame = next_frame();
            const bool middle_red = is_red(frame.at(WIDTH / 2, HEIGHT / 2));
            EXPECT_EQ(middle_red, c.red_in_the_middle);
            if (!middle_red) {
                EXPECT_TRUE(is_green(frame.at(WIDTH / 2, HEIGHT / 2)));
            }
            EXPECT_EQ(count_pixels(frame, is_red) > 0, c.red_shows);
            // Green shows around red in every case, 30 pixels out.
            EXPECT_TRUE(is_green(frame.at(WIDTH / 2 + 24, HEIGHT / 2)));
            clear_points(slots.data(), slots.size());
        }
}

// A unit cube of points, the same in every run.
std::vector<float> unit_cube_cloud(size_t count) {
    std::mt19937 random(20261221);
    std::vector<float> xyz(3 * count);
    for (float& v : xyz)
        v = static_cast<float>(random()) / 4294967296.0f;
    return xyz;
}

// The connected groups of lit pixels, four-way.
int lit_groups(const frame_t& frame) {
    std::vector<uint8_t> seen(static_cast<size_t>(WIDTH) * HEIGHT, 0);
    std::vector<int> stack;
    int groups = 0;
    for (int start = 0; start < WIDTH * HEIGHT; ++start) {
        if (seen[start] || !is_lit(frame.at(start % WIDTH, start / WIDTH)))
            continue;
        ++groups;
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % WIDTH;
            const int y = at / WIDTH;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[0] >= WIDTH || n[1] < 0 || n[1] >= HEIGHT)
                    continue;
                const int i = n[1] * WIDTH + n[0];
                if (!seen[i] && is_lit(frame.at(n[0], n[1]))) {
                    seen[i] = 1;
                    stack.push_back(i);
                }
            }
        }
    }
    return groups;
}

TEST_F(LiveView, ASceneSizeShowsAUnitCubeCloudAsSeparateSpheresThatFollowIt) {
    constexpr size_t COUNT = 10000;
    std::vector<float> xyz = unit_cube_cloud(COUNT);
    std::vector<uint64_t> slots(COUNT);
    ASSERT_EQ(create_points(xyz.data(), COUNT, slots.data()), COUNT);
    set_point_size(0.002f, SKYVANE_SIZE_SCENE);
    fit_view();
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    const frame_t unit = next_frame();
    const int lit = count_pixels(unit, is_lit);
    const int groups = lit_groups(unit);
    EXPECT_LT(lit, WIDTH * HEIGHT / 4) << "not one ball over the window";
    EXPECT_GT(groups, 1000) << "separate spheres";

    // Ten times larger and moved: the spheres grow with the cloud, and the
    // framing shows the same picture.
    for (float& v : xyz)
        v = 10.0f * v - 300.0f;
    update_points(slots.data(), xyz.data(), COUNT);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past the glide
    fit_view();
    const frame_t grown = next_frame();
    EXPECT_NEAR(count_pixels(grown, is_lit), lit, lit / 50);
    EXPECT_NEAR(lit_groups(grown), groups, groups / 50);
}

// Two points a unit cube's diagonal apart, at 0.002 of it: radius 0.00346.
// From 0.102 in front of the first, its sphere reaches the eye's near plane
// (0.1) and is drawn from the mesh, at that radius: 49 pixels across.
TEST_F(LiveView, ASphereAtTheNearPlaneIsDrawnFromTheMeshAtTheSizeDrawn) {
    place_point(glm::vec3(0.0f), glm::vec3(1, 0, 0));
    place_point(glm::vec3(1.0f), glm::vec3(0, 1, 0));
    set_point_size(0.002f, SKYVANE_SIZE_SCENE);
    look_at(0.0f, 0.0f, 0.102f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    const frame_t frame = next_frame();
    const extent_t extent = lit_extent(frame);
    EXPECT_NEAR(extent.across, 49, 3);
    EXPECT_NEAR(extent.up, 49, 3);
    // Through the hole the near plane cuts, the inside of the red sphere.
    const rgb_t middle = frame.at(WIDTH / 2, HEIGHT / 2);
    EXPECT_TRUE(middle.r > 40 && middle.g < 10 && middle.b < 10);
}

// What set_point_size holds now.
bool holds(point_size_t expected) {
    const point_size_t now = point_size_setting;
    return now.size == expected.size && now.unit == expected.unit;
}

struct bad_size_t {
    const char* name;
    float size;
    int32_t unit;
    std::string line;
};

TEST(PointSize, BadSizesAndUnitsAreRefusedWithOneLineInARunOrOutside) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::string size_line = " a size must be finite and above 0.\n";
    const std::string unit_line = ": the units are 0 (world), 1 (pixels) and 2 (scene).\n";
    const std::vector<bad_size_t> cases = {
        {"NaN", nan, SKYVANE_SIZE_WORLD, "Cannot set a point size of NaN:" + size_line},
        {"0", 0.0f, SKYVANE_SIZE_PIXELS, "Cannot set a point size of 0:" + size_line},
        {"-0", -0.0f, SKYVANE_SIZE_SCENE, "Cannot set a point size of -0:" + size_line},
        {"negative", -2.5f, SKYVANE_SIZE_WORLD, "Cannot set a point size of -2.5:" + size_line},
        {"infinite", infinity, SKYVANE_SIZE_PIXELS,
         "Cannot set a point size of infinity:" + size_line},
        {"minus infinity", -infinity, SKYVANE_SIZE_WORLD,
         "Cannot set a point size of -infinity:" + size_line},
        {"a bad size in a bad unit", nan, 7, "Cannot set a point size of NaN:" + size_line},
        {"unit 3", 5.0f, 3, "Cannot set a point size in unit 3" + unit_line},
        {"unit -1", 5.0f, -1, "Cannot set a point size in unit -1" + unit_line},
    };
    EXPECT_TRUE(holds(DEFAULT_POINT_SIZE)) << "radius 20 in world units until set";
    const point_size_t set{0.01f, SKYVANE_SIZE_SCENE};
    const auto refuse_each = [&] {
        for (const bad_size_t& bad : cases) {
            SCOPED_TRACE(bad.name);
            EXPECT_EQ(printed_by([&] { set_point_size(bad.size, bad.unit); }), bad.line);
            EXPECT_TRUE(holds(set)) << "nothing changes";
        }
    };
    EXPECT_EQ(printed_by([&] { set_point_size(set.size, set.unit); }), "");
    refuse_each();
    ASSERT_TRUE(start(WIDTH, HEIGHT));
    ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; }, 30.0));
    refuse_each();
    EXPECT_TRUE(stop_eventually());
}

// The scene unit's box: a position that is not finite cannot spoil every
// sphere's size, and coordinates near the float range's end still have a
// diagonal.
struct diagonal_case_t {
    const char* name;
    std::vector<glm::vec3> positions;
    double diagonal;
};

TEST(PointSize, TheSceneDiagonalIsThatOfTheFinitePositions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const float most = std::numeric_limits<float>::max();
    const std::vector<diagonal_case_t> cases = {
        {"no point", {}, 1.0},
        {"one point", {{5, 6, 7}}, 1.0},
        {"all in one place", {{5, 6, 7}, {5, 6, 7}}, 1.0},
        {"a unit cube's corners", {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.2f, 0.9f}}, std::sqrt(3.0)},
        {"with points not finite",
         {{0, 0, 0}, {nan, 0, 0}, {3, 4, 0}, {0, infinity, 0}, {0, 0, -infinity}},
         5.0},
        {"at the float range's ends",
         {{-most, 0, 0}, {most, 0, 0}},
         2.0 * static_cast<double>(most)},
    };
    work_pool_t pool;
    for (const diagonal_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<point_instance_t> points;
        for (const glm::vec3& p : c.positions)
            points.push_back(point_instance_t{p, 1.0f, glm::vec4(1.0f)});
        EXPECT_DOUBLE_EQ(scene_diagonal(points, pool), c.diagonal);
    }
    // Enough records for every task of the box to hold some.
    std::vector<point_instance_t> many(1000000, point_instance_t{glm::vec3(0.5f), 1, glm::vec4(1)});
    many[123457].position = glm::vec3(-1, 0.5f, 0.5f);
    many[987653].position = glm::vec3(2, 0.5f, 0.5f);
    EXPECT_DOUBLE_EQ(scene_diagonal(many, pool), 3.0);
}

} // namespace
