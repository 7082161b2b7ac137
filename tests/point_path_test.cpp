#include "camera/camera.h"
#include "cull/point_path.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float RADIUS = 20.0f;
constexpr float LARGEST = 253.0f;
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

const glm::mat4 VIEW = initial_camera().view();
const glm::mat4 INVERSE_VIEW = glm::inverse(VIEW);
const glm::mat4 PROJECTION = projection_params_t(800, 600, PROJECTION_FOV_DEGREES).projection();
const point_view_t POINT_VIEW =
    make_point_view(VIEW, PROJECTION, glm::vec2(800, 600), RADIUS, LARGEST);

// The world point at eye-space `eye` under the initial view.
glm::vec3 world(glm::vec3 eye) {
    return glm::vec3(INVERSE_VIEW * glm::vec4(eye, 1.0f));
}

// Eye-space x of the window's right edge at a depth, and y of its top edge.
float right_edge(float depth) {
    return depth / PROJECTION[0][0];
}
float top_edge(float depth) {
    return depth / PROJECTION[1][1];
}

struct path_case_t {
    const char* name;
    glm::vec3 eye; // the centre in eye space
    float scale;
    point_path_t path;
};

const path_case_t PATH_CASES[] = {
    {"AtTheOrbitCentre", {0, 0, -2720}, 1, point_path_t::sprite},
    {"NegativeScaleIsItsSize", {0, 0, -2720}, -1, point_path_t::sprite},
    {"ScaleZero", {0, 0, -2720}, 0, point_path_t::hidden},
    {"ScaleNotANumber", {0, 0, -2720}, NOT_A_NUMBER, point_path_t::hidden},
    {"ScaleInfinite", {0, 0, -2720}, INFINITE, point_path_t::hidden},
    {"PositionNotANumber", {NOT_A_NUMBER, 0, -2720}, 1, point_path_t::hidden},
    {"BehindTheEye", {0, 0, 2720}, 1, point_path_t::hidden},
    {"BetweenTheEyeAndTheNearPlane", {0, 0, -0.05f}, 0.001f, point_path_t::hidden},
    {"ThroughTheNearPlane", {0, 0, -10}, 1, point_path_t::mesh},
    // 253 pixels across need a radius of 2720 * 253 / 724.3 / 2 = 475 at 2720.
    {"TooLargeForASprite", {0, 0, -2720}, 24, point_path_t::quad},
    {"JustSmallEnoughForASprite", {0, 0, -2720}, 23, point_path_t::sprite},
    {"CloseToTheEye", {0, 0, -100}, 1, point_path_t::quad},
    {"FillingTheViewJustPastTheNearPlane", {0, 0, -20.2f}, 1, point_path_t::quad},
    {"TouchingTheNearPlane", {0, 0, -20.05f}, 1, point_path_t::mesh},
    {"FarOutsideOnTheLeft", {-2000, 0, -2720}, 1, point_path_t::hidden},
    {"CentreOutsideTheRightEdgeSphereInside",
     {right_edge(2720) + 15, 0, -2720},
     1,
     point_path_t::sprite},
    {"WhollyPastTheRightEdge", {right_edge(2720) + 30, 0, -2720}, 1, point_path_t::hidden},
    {"CentreOutsideTheTopEdgeSphereInside",
     {0, top_edge(2720) + 15, -2720},
     1,
     point_path_t::sprite},
    {"WhollyPastTheBottomEdge", {0, -top_edge(2720) - 30, -2720}, 1, point_path_t::hidden},
    {"FarAwayIsStillASprite", {0, 0, -1.0e6f}, 1, point_path_t::sprite},
};

class PointPaths : public ::testing::TestWithParam<path_case_t> {};

TEST_P(PointPaths, ChooseTheWayThePointIsDrawn) {
    const path_case_t& c = GetParam();
    EXPECT_EQ(choose_point_path(POINT_VIEW, world(c.eye), c.scale), c.path);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointPaths, ::testing::ValuesIn(PATH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointView, ReadsTheNearPlaneAndThePixelScaleFromTheProjection) {
    EXPECT_NEAR(POINT_VIEW.near_plane, 0.1f, 1e-6f);
    // 300 pixels from the centre to the top edge, at 22.5 degrees.
    EXPECT_NEAR(POINT_VIEW.pixels_per_unit, 300.0f / std::tan(glm::radians(22.5f)), 1e-2f);
}

// The largest distance, along x or y in pixels, from the projection of the
// centre to the projection of any point of the sphere, found by sampling its
// surface densely.
float sampled_half_width(glm::vec3 eye, float radius, float pixels_per_unit) {
    const glm::vec2 centre = glm::vec2(eye) / -eye.z;
    float widest = 0.0f;
    constexpr int STEPS = 400;
    for (int i = 0; i <= STEPS; ++i) {
        const float polar = glm::pi<float>() * i / STEPS;
        for (int j = 0; j < 2 * STEPS; ++j) {
            const float around = glm::pi<float>() * j / STEPS;
            const glm::vec3 direction(std::sin(polar) * std::cos(around),
                                      std::sin(polar) * std::sin(around), std::cos(polar));
            const glm::vec3 surface = eye + radius * direction;
            const glm::vec2 offset = glm::abs(glm::vec2(surface) / -surface.z - centre);
            widest = std::fmax(widest, std::fmax(offset.x, offset.y));
        }
    }
    return widest * pixels_per_unit;
}

// Centred, off the axis on either side and in a corner, far and near: the
// outline of an off-axis sphere is wider on its outer side, and a sprite
// sized from the near side or from the distance alone would cut it.
TEST(SpritePixels, CoverTheWholeOutlineWithAtMostAPixelToSpare) {
    const float ppu = POINT_VIEW.pixels_per_unit;
    const glm::vec3 centres[] = {
        {0, 0, -2720},     {1100, 0, -2720}, {-1100, 0, -2720}, {0, -1100, -2720},
        {900, 900, -2720}, {0, 0, -60},      {35, 30, -45},     {-300, 200, -400},
    };
    for (const glm::vec3& eye : centres) {
        const float size = sprite_pixels(eye, RADIUS, ppu);
        const float sampled = 2.0f * sampled_half_width(eye, RADIUS, ppu);
        EXPECT_GE(size, sampled + 0.99f) << "at " << eye.x << ", " << eye.y << ", " << eye.z;
        EXPECT_LE(size, sampled + 1.0f + 0.02f * sampled)
            << "at " << eye.x << ", " << eye.y << ", " << eye.z;
    }
}

} // namespace
