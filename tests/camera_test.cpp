// The orbit camera: reset, orbit, pan, zoom, framing and aiming, and the
// projection.
#include "body/guides.h"
#include "camera/camera.h"
#include "skyvane.h"
#include "skyvane/render/render_state.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace {

// Checks the orbit camera by pushing known world points through its view and projection matrices
// and comparing where they land with values worked out by hand. expect_near compares two vectors
// component by component, so a failure names the component that is off. Some tests build their own
// orbit_camera_t. Those that need a window, or the starting camera in place, call
// reset_render_state first, because render_state is shared and keeps what an earlier test left in
// it. The later tests frame boxes of spheres, aim the camera from an eye at a target, and check
// the guide lines drawn for a camera.
void expect_near(const glm::vec4& actual, const glm::vec4& expected, float tolerance) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// The offset is added to a world point before any turning, so the point at minus the offset goes
// to the origin, where yaw and pitch cannot move it. Only the back-off is left, which puts it at z
// = -2720, the starting distance.
TEST(Camera, OrbitCentreLandsDistanceInFrontOfTheEye) {
    reset_render_state(800, 600);
    const glm::vec4 centre(-render_state.camera.offset, 1.0f);
    expect_near(render_state.camera.view() * centre, glm::vec4(0, 0, -2720, 1), 1e-2f);
}

// Each half uses one angle, so a changed order or sign shows in the result. With the yaw, the
// turned point (0,0,-1) backs off by 10 to z = -11.
TEST(Camera, ViewShiftsThenTurnsYawThenPitchThenBacksOff) {
    orbit_camera_t c(glm::vec3(1, 0, 0), 10);
    c.yaw = glm::half_pi<float>();
    // (0,0,0) + offset = (1,0,0); yaw 90 deg about Y sends it to (0,0,-1).
    expect_near(c.view() * glm::vec4(0, 0, 0, 1), glm::vec4(0, 0, -11, 1), 1e-5f);
    // The yaw has to go back to 0, since it is applied before the pitch and would turn the point
    // first. The pitch then gives (1,0,1), and backing off by 10 leaves z = -9.
    c.yaw = 0;
    c.pitch = glm::half_pi<float>();
    // (0,1,0) + offset = (1,1,0); pitch 90 deg about X sends y to z.
    expect_near(c.view() * glm::vec4(0, 1, 0, 1), glm::vec4(1, 0, -9, 1), 1e-5f);
}

TEST(Camera, InverseViewUndoesView) {
    reset_render_state(800, 600);
    const glm::vec4 p(12, -40, 7, 1);
    expect_near(render_state.camera.inverse_view() * (render_state.camera.view() * p), p, 1e-2f);
}

TEST(Camera, RotateTurns100CursorUnitsPerRadianWithoutClamping) {
    orbit_camera_t c(glm::vec3(0), 10);
    c.rotate(glm::vec2(50, -25));
    EXPECT_FLOAT_EQ(c.yaw, 0.5f);
    EXPECT_FLOAT_EQ(c.pitch, -0.25f);
    // Ten moves of 100 units add 10 radians to the pitch of -0.25, giving 9.75. A clamp at a
    // quarter or half turn would fail here.
    for (int i = 0; i < 10; ++i)
        c.rotate(glm::vec2(0, 100));
    EXPECT_GT(c.pitch, glm::pi<float>()); // past pi/2 and on, upside down
}

TEST(Camera, PanMovesAlongTheCameraAxesScaledByDistance) {
    orbit_camera_t c(glm::vec3(0), 2000);
    c.pan(glm::vec2(10, 0));
    // No rotation: the right axis is +x; 10 units * 2000 / 1000 = 20.
    EXPECT_NEAR(c.offset.x, 20.0f, 1e-4f);
    EXPECT_NEAR(c.offset.y, 0.0f, 1e-4f);
    c.pan(glm::vec2(0, 10)); // cursor down: the scene moves down, offset y falls
    EXPECT_NEAR(c.offset.y, -20.0f, 1e-4f);
    EXPECT_NEAR(c.offset.z, 0.0f, 1e-3f);
}

// The pan is taken along the camera's own axes, not the world's: one unit at distance 1000 is a
// step of 1 * 1000 / 1000 = 1, and here all of it goes into z.
TEST(Camera, PanFollowsTheTurnedAxes) {
    orbit_camera_t c(glm::vec3(0), 1000);
    c.yaw = glm::half_pi<float>();
    c.pan(glm::vec2(1, 0));
    // After a yaw of 90 deg the camera's right axis is world (0, 0, 1).
    EXPECT_NEAR(c.offset.x, 0.0f, 1e-5f);
    EXPECT_NEAR(c.offset.z, 1.0f, 1e-5f);
}

// The step is proportional to the distance, so at 0 it vanishes whatever the cursor did. The
// comparison is exact because nothing may be added at all.
TEST(Camera, PanAtDistanceZeroChangesNothing) {
    orbit_camera_t c(glm::vec3(5, 6, 7), 0);
    c.yaw = 1;
    c.pan(glm::vec2(300, -200));
    EXPECT_EQ(c.offset, glm::vec3(5, 6, 7));
}

// A notch takes the same share off the distance at every scale, one out
// undoes one in, and no scroll brings the camera to its centre or past it.
struct zoom_case {
    // Becomes the test's name through the generator passed at instantiation, so it must be unique
    // in the list and hold only letters, digits and underscores.
    const char* name;
    float distance;
    // Notches of scroll: positive moves in, negative moves out, and fractions are allowed.
    float amount;
    float expected;
};

class Zoom : public ::testing::TestWithParam<zoom_case> {};

TEST_P(Zoom, ChangesTheDistanceByAShare) {
    const zoom_case c = GetParam();
    orbit_camera_t camera(glm::vec3(0), c.distance);
    camera.zoom(c.amount);
    EXPECT_FLOAT_EQ(camera.distance, c.expected);
}

// The distance is multiplied by 0.9 to the power of the amount: 2720 * 0.9 = 2448, 1000 * 0.81 =
// 810, and half a notch gives 1000 * sqrt(0.9) = 948.683. The last four cases are the limits.
// Zooming in stops at NEAR_PLANE but does not push out a camera already nearer, zooming out from 0
// starts at NEAR_PLANE because a share of 0 would stay 0, and an overflowing result is held at the
// largest float.
INSTANTIATE_TEST_SUITE_P(
    Notches, Zoom,
    ::testing::Values(
        zoom_case{"InAtTheInitialDistance", 2720, 1, 2448}, zoom_case{"InFarOut", 50000, 1, 45000},
        zoom_case{"InClose", 5, 1, 4.5f}, zoom_case{"OutUndoesIn", 2448, -1, 2720},
        zoom_case{"TwoInAtOnce", 1000, 2, 810}, zoom_case{"HalfANotch", 1000, 0.5f, 948.68329f},
        zoom_case{"NoVerticalScroll", 1000, 0, 1000},
        zoom_case{"ManyInStopAtTheNearPlane", 2720, 1000, NEAR_PLANE},
        zoom_case{"InNearerThanTheNearPlaneStays", 0.05f, 1, 0.05f},
        zoom_case{"OutFromZero", 0, -1, NEAR_PLANE},
        zoom_case{"ManyOutStayFinite", 2720, -1000, std::numeric_limits<float>::max()}),
    [](const auto& info) { return std::string(info.param.name); });

// Twenty notches in leave 0.9^20, about 12%, of the distance, so 5 falls to about 0.61. Had the
// near limit cut in on the way, the notches out could not lead back to the start. The tolerance is
// a share of the distance because float rounding grows with it.
TEST(Camera, NotchesInAndOutReturnToTheDistance) {
    for (float distance : {5.0f, 2720.0f, 80000.0f}) {
        orbit_camera_t camera(glm::vec3(0), distance);
        for (int notch = 0; notch < 20; ++notch)
            camera.zoom(1);
        EXPECT_GT(camera.distance, 0.0f);
        for (int notch = 0; notch < 20; ++notch)
            camera.zoom(-1);
        EXPECT_NEAR(camera.distance, distance, distance * 1e-5f);
    }
}

// Spheres the F key must bring into view, and the window they are seen in.
struct framing_case {
    const char* name;
    std::vector<glm::vec4> spheres; // centre and radius
    float width;
    float height;
};

class FrameBox : public ::testing::TestWithParam<framing_case> {};

// Each sphere is tested at four points, its centre moved by its radius along the camera's right
// and up axes, and all of them must fall within -1 to 1 after the perspective divide.
TEST_P(FrameBox, EverySphereFitsTheViewAndTheWidestFillsIt) {
    const framing_case& c = GetParam();
    reset_render_state(c.width, c.height);
    frame_box_t box;
    for (const glm::vec4& sphere : c.spheres)
        add_sphere(box, glm::vec3(sphere), sphere.w);
    frame_box(render_state.camera, box, window_projection(render_state.window_size));
    EXPECT_EQ(render_state.camera.yaw, INITIAL_CAMERA_YAW);
    EXPECT_EQ(render_state.camera.pitch, INITIAL_CAMERA_PITCH);

    const glm::mat4 to_clip =
        window_projection(render_state.window_size).projection() * render_state.camera.view();
    // The first two columns of the inverse view are the camera's right and up axes in world space.
    const glm::mat4 to_world = render_state.camera.inverse_view();
    const glm::vec3 right(to_world[0]), up(to_world[1]);
    float widest = 0.0f;
    for (const glm::vec4& sphere : c.spheres) {
        for (const glm::vec3 side : {right, -right, up, -up}) {
            const glm::vec4 clip = to_clip * glm::vec4(glm::vec3(sphere) + sphere.w * side, 1.0f);
            // This must hold before the divide: a point behind the eye has a negative w, and
            // dividing by it would mirror the point, perhaps back into the accepted range.
            ASSERT_GT(clip.w, 0.0f) << "in front of the eye";
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            EXPECT_LE(std::fabs(ndc.x), 1.0f + 1e-4f);
            EXPECT_LE(std::fabs(ndc.y), 1.0f + 1e-4f);
            widest = std::max({widest, std::fabs(ndc.x), std::fabs(ndc.y)});
        }
    }
    EXPECT_GT(widest, 0.2f) << "the points are not lost in the distance";
}

// In UnitSphereOfPoints the radii of 20 outweigh the spacing of the centres, and in TallWindow the
// width is the tight side, so fitting by height alone would cut the spheres off.
INSTANTIATE_TEST_SUITE_P(
    Scenes, FrameBox,
    ::testing::Values(
        framing_case{"OnePoint", {{1000, -50, 3, 20}}, 800, 600},
        framing_case{"UnitSphereOfPoints",
                     {{1, 0, 0, 20}, {-1, 0, 0, 20}, {0, 1, 0, 20}, {0, -1, 0, 20}, {0, 0, 1, 20}},
                     800,
                     600},
        framing_case{"FarApart", {{-5000, 0, 0, 20}, {5000, 200, 3000, 40}}, 800, 600},
        framing_case{"TallWindow", {{-5000, 0, 0, 20}, {5000, 0, 0, 20}}, 300, 900}),
    [](const auto& info) { return std::string(info.param.name); });

// Points whose size is set in pixels are framed by their centres, each kept
// its radius in pixels from the edges of the view at the new distance.
TEST(FrameBox, AMarginInPixelsKeepsEveryCentreThatFarFromTheEdges) {
    for (const glm::vec2 window : {glm::vec2(800, 600), glm::vec2(300, 900)}) {
        reset_render_state(window.x, window.y);
        const std::vector<glm::vec3> centres{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        frame_box_t box;
        for (const glm::vec3& centre : centres)
            add_sphere(box, centre, 0.0f);
        constexpr float MARGIN = 60.0f;
        frame_box(render_state.camera, box, window_projection(render_state.window_size), MARGIN);
        const glm::mat4 to_clip =
            window_projection(render_state.window_size).projection() * render_state.camera.view();
        // A centre in view is at most half the window's width from a side edge, so this start
        // value is always replaced.
        float nearest_edge = window.x;
        for (const glm::vec3& centre : centres) {
            const glm::vec4 clip = to_clip * glm::vec4(centre, 1.0f);
            // Turns the normalised position into pixels from the nearer edge on each axis: at 0.85
            // across a window 800 wide, (1 - 0.85) * 800 / 2 = 60.
            const glm::vec2 pixels =
                (glm::vec2(1.0f) - glm::abs(glm::vec2(clip) / clip.w)) * window / 2.0f;
            nearest_edge = std::min({nearest_edge, pixels.x, pixels.y});
        }
        EXPECT_GE(nearest_edge, MARGIN - 0.5f) << window.x << " x " << window.y;
        // Catches a camera placed too far back, where every centre would crowd the middle: the
        // limit is 300 - 60 = 240 pixels for the 800 by 600 window and 150 - 60 = 90 for the tall
        // one.
        EXPECT_LT(nearest_edge, std::min(window.x, window.y) / 2.0f - MARGIN)
            << "the points are not lost in the distance";
    }
}

// A single centre with radius 0 fits at any distance, so there is none to work out and only the
// offset changes, to minus the centre.
TEST(FrameBox, ABoxOfNoExtentIsLookedAtFromTheDistanceTheCameraHas) {
    reset_render_state(800, 600);
    frame_box_t box;
    add_sphere(box, glm::vec3(5, 6, 7), 0.0f);
    frame_box(render_state.camera, box, window_projection(render_state.window_size), 10.0f);
    EXPECT_EQ(render_state.camera.offset, glm::vec3(-5, -6, -7));
    EXPECT_EQ(render_state.camera.distance, INITIAL_CAMERA_DISTANCE);
}

// add_sphere leaves out a sphere whose centre or radius is NaN or infinite, so the box is still
// empty when it is framed. One such value let in would spread to the camera's offset and distance.
TEST(FrameBox, AnEmptyBoxAndSpheresThatAreNotFiniteChangeNothing) {
    reset_render_state(800, 600);
    frame_box_t box;
    add_sphere(box, glm::vec3(NAN, 0, 0), 20);
    add_sphere(box, glm::vec3(0, INFINITY, 0), 20);
    add_sphere(box, glm::vec3(0, 0, 0), NAN);
    frame_box(render_state.camera, box, window_projection(render_state.window_size));
    EXPECT_EQ(render_state.camera.offset, initial_camera().offset);
    EXPECT_EQ(render_state.camera.distance, INITIAL_CAMERA_DISTANCE);
}

} // namespace

namespace {

struct aim_t {
    const char* name;
    glm::vec3 eye;
    glm::vec3 target;
};

// The eye lands at the view's origin and the target straight ahead of it,
// with world +Y pointing up the screen.
TEST(AimCamera, TheEyeSeesTheTargetAheadWithYUp) {
    const std::vector<aim_t> aims = {
        {"along -Z", {0, 0, 500}, {0, 0, 0}},
        {"along +X", {-300, 0, 0}, {700, 0, 0}},
        {"from above and behind", {10, 900, -40}, {-200, 35, 160}},
        {"from below", {5, -800, 3}, {0, 0, 0}},
        {"far off", {1.0e6f, 2.0e5f, -3.0e6f}, {0, 0, 0}},
    };
    for (const aim_t& aim : aims) {
        SCOPED_TRACE(aim.name);
        orbit_camera_t c = initial_camera();
        aim_camera(c, aim.eye, aim.target);
        const glm::mat4 view = c.view();
        const float distance = glm::length(aim.eye - aim.target);
        // Scales with the distance, as float error does: 0.005 at 500 units, but about 32 for the
        // far-off eye, some 3.2 million units away.
        const float tolerance = distance * 1e-5f;
        expect_near(view * glm::vec4(aim.eye, 1), glm::vec4(0, 0, 0, 1), tolerance);
        expect_near(view * glm::vec4(aim.target, 1), glm::vec4(0, 0, -distance, 1), tolerance);
        // With w = 0 the vector is a direction, so the offset and the back-off drop out and only
        // the turns act on it.
        EXPECT_GT((view * glm::vec4(0, 1, 0, 0)).y, 0.0f) << "+Y is up on the screen";
        EXPECT_NEAR((view * glm::vec4(0, 1, 0, 0)).x, 0.0f, 1e-5f) << "and never sideways";
    }
}

// With the eye straight above or below the target there is no horizontal direction to take a yaw
// from, so the camera keeps the one it has. An eye above gives a pitch of plus a quarter turn, one
// below minus.
TEST(AimCamera, StraightUpOrDownIsAQuarterTurnKeepingTheYaw) {
    for (const float sign : {1.0f, -1.0f}) {
        orbit_camera_t c = initial_camera();
        aim_camera(c, glm::vec3(3, 4 + sign * 600, 5), glm::vec3(3, 4, 5));
        EXPECT_EQ(c.yaw, INITIAL_CAMERA_YAW);
        EXPECT_FLOAT_EQ(c.pitch, sign * glm::half_pi<float>());
        EXPECT_FLOAT_EQ(c.distance, 600.0f);
        expect_near(c.view() * glm::vec4(3, 4, 5, 1), glm::vec4(0, 0, -600, 1), 1e-2f);
    }
}

TEST(AimCamera, AnEyeAtTheTargetKeepsTheAnglesAndAnEndlessDistanceChangesNothing) {
    orbit_camera_t c = initial_camera();
    aim_camera(c, glm::vec3(7, 8, 9), glm::vec3(7, 8, 9));
    EXPECT_EQ(c.yaw, INITIAL_CAMERA_YAW);
    EXPECT_EQ(c.pitch, INITIAL_CAMERA_PITCH);
    EXPECT_EQ(c.distance, 0.0f);
    EXPECT_EQ(c.offset, glm::vec3(-7, -8, -9));
    const orbit_camera_t before = c;
    // Each coordinate is finite, but their difference of 6e38 is beyond the largest float, about
    // 3.4e38, so the distance comes out infinite and the aim is dropped whole.
    aim_camera(c, glm::vec3(3e38f, 0, 0), glm::vec3(-3e38f, 0, 0));
    EXPECT_EQ(c.offset, before.offset);
    EXPECT_EQ(c.distance, before.distance);
}

} // namespace

namespace {

// The cases sit on both sides of a step: 400 / 4 = 100 gives 100, while 399 / 4 = 99.75 drops to
// 10. Distance 0 has no power of ten below it and gets 0.001.
TEST(Guides, TheGridSpacingIsThePowerOfTenBelowAQuarterOfTheDistance) {
    const std::vector<std::pair<float, float>> spacings = {
        {2720.0f, 100.0f}, {400.0f, 100.0f}, {399.0f, 10.0f}, {40.0f, 10.0f},
        {1.0f, 0.1f},      {0.0f, 0.001f},   {4.0e7f, 1.0e7f}};
    for (const auto& [distance, spacing] : spacings)
        EXPECT_FLOAT_EQ(grid_spacing(distance), spacing) << "at distance " << distance;
}

TEST(Guides, TheGridLiesOnYZeroUnderTheCentreAndTheAxesLeaveTheOrigin) {
    orbit_camera_t c = initial_camera();
    // The eye is 400 above the target, which makes the spacing 100. The target's height of 100
    // must not lift the grid off y = 0.
    aim_camera(c, glm::vec3(1234, 500, 600), glm::vec3(1234, 100, 600));
    std::vector<guide_vertex_t> lines;
    guide_lines(SKYVANE_GUIDE_GRID, c, lines);
    // Two directions of 2 * GRID_LINES_EACH_SIDE + 1 lines, the one being the middle line, with
    // two vertices a line.
    ASSERT_EQ(lines.size(), 4u * (2 * GRID_LINES_EACH_SIDE + 1));
    glm::vec3 low(INFINITY), high(-INFINITY);
    for (const guide_vertex_t& v : lines) {
        EXPECT_EQ(v.position.y, 0.0f);
        EXPECT_FLOAT_EQ(std::fmod(std::fabs(v.position.x), 100.0f), 0.0f) << v.position.x;
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    // Spacing 100 at distance 400, centred on the multiple nearest 1234.
    EXPECT_FLOAT_EQ((low.x + high.x) / 2, 1200.0f);
    EXPECT_FLOAT_EQ((low.z + high.z) / 2, 600.0f);
    EXPECT_FLOAT_EQ(high.x - low.x, 2 * GRID_LINES_EACH_SIDE * 100.0f);

    // The same vector is passed again without clearing: guide_lines replaces its contents, so 6
    // vertices are expected, not 6 more. Each axis is a pair, the origin first and then the far
    // end.
    guide_lines(SKYVANE_GUIDE_AXES, c, lines);
    ASSERT_EQ(lines.size(), 6u);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(lines[2 * axis].position, glm::vec3(0));
        glm::vec3 direction(0);
        direction[axis] = 1;
        EXPECT_EQ(glm::normalize(lines[2 * axis + 1].position), direction);
        EXPECT_EQ(lines[2 * axis].color, glm::vec4(direction, 1)) << "X red, Y green, Z blue";
    }
    // With no guide asked for, the axes from the call before must be gone too.
    guide_lines(0, c, lines);
    EXPECT_TRUE(lines.empty());
}

} // namespace
