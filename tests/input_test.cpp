// The mouse and key handlers' effect on the camera and the projection.
#include "camera/camera.h"
#include "skyvane.h"
#include "skyvane/render/input.h"
#include "skyvane/render/pick_frame.h"
#include "skyvane/render/render_state.h"

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <vector>

namespace {

// The handlers ignore their window argument: there is one window.
class Input : public ::testing::Test {
  protected:
    // The handlers work on the global render_state, so each test resets it first and keeps the
    // untouched camera to compare with.
    void SetUp() override {
        reset_render_state(800, 600);
        start = render_state.camera;
    }
    orbit_camera_t start;
};

// The position is kept even with no button down, because a later drag takes its first step from
// it.
TEST_F(Input, CursorWithoutButtonsOnlyRemembersThePosition) {
    on_cursor_pos(nullptr, 120.5, 33.25);
    EXPECT_EQ(render_state.last_cursor_x, 120.5);
    EXPECT_EQ(render_state.last_cursor_y, 33.25);
    EXPECT_EQ(render_state.camera.yaw, start.yaw);
    EXPECT_EQ(render_state.camera.offset, start.offset);
}

TEST_F(Input, RightDragRotatesByTheStepSinceTheLastEvent) {
    // Placing the cursor before the press makes the first step (50, -20) rather than (150, 80)
    // from the origin. At 0.01 per pixel that turns yaw by 0.5 and pitch by -0.2.
    on_cursor_pos(nullptr, 100, 100);
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    on_cursor_pos(nullptr, 150, 80);
    EXPECT_FLOAT_EQ(render_state.camera.yaw, start.yaw + 0.5f);
    EXPECT_FLOAT_EQ(render_state.camera.pitch, start.pitch - 0.2f);
    EXPECT_EQ(render_state.camera.offset, start.offset);
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    // The button is up, so this move of (150, 220) must leave the yaw where the drag put it.
    on_cursor_pos(nullptr, 300, 300);
    EXPECT_FLOAT_EQ(render_state.camera.yaw, start.yaw + 0.5f);
}

TEST_F(Input, MiddleDragPans) {
    // The Shift modifier does not keep the middle button from panning. The reset left the cursor
    // at (0, 0), so the move below is a step of (10, 0).
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, GLFW_MOD_SHIFT);
    on_cursor_pos(nullptr, 10, 0);
    orbit_camera_t expected = start;
    expected.pan(glm::vec2(10, 0));
    EXPECT_EQ(render_state.camera.offset, expected.offset);
    EXPECT_EQ(render_state.camera.yaw, start.yaw);
}

// One cursor event serves both drags. The expected camera repeats the steps in the same order,
// since a pan made before the rotation would use the old angles and end at another offset.
TEST_F(Input, BothButtonsRotateThenPanWithTheNewAngles) {
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, 0);
    on_cursor_pos(nullptr, 40, -30);
    orbit_camera_t expected = start;
    expected.rotate(glm::vec2(40, -30));
    expected.pan(glm::vec2(40, -30));
    EXPECT_EQ(render_state.camera.yaw, expected.yaw);
    EXPECT_EQ(render_state.camera.pitch, expected.pitch);
    EXPECT_EQ(render_state.camera.offset, expected.offset);
}

TEST_F(Input, LeftDragDoesNothing) {
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    on_cursor_pos(nullptr, 200, 200);
    EXPECT_FALSE(render_state.rotating);
    EXPECT_FALSE(render_state.panning);
    EXPECT_EQ(render_state.camera.yaw, start.yaw);
    EXPECT_EQ(render_state.camera.offset, start.offset);
}

// Each unit of vertical scroll multiplies the distance by 0.9: 2720 becomes 2448 after one step
// in. Two steps out divide that by 0.81, which gives 2720 / 0.9, about 3022.2.
TEST_F(Input, VerticalScrollZoomsHorizontalDoesNot) {
    on_scroll(nullptr, 3.0, 0.0);
    EXPECT_EQ(render_state.camera.distance, 2720.0f);
    on_scroll(nullptr, 0.0, 1.0);
    EXPECT_FLOAT_EQ(render_state.camera.distance, 2448.0f);
    on_scroll(nullptr, 0.0, -2.0);
    EXPECT_FLOAT_EQ(render_state.camera.distance, 2720.0f / 0.9f);
}

// The step is taken from the last known position whatever caused the event: from (50, 20) to (0,
// 0) it is (-50, -20), so yaw falls by 0.5 and pitch by 0.2.
TEST_F(Input, AHeldButtonFromAnEarlierWindowAppliesTheStepToTheOrigin) {
    on_cursor_pos(nullptr, 50, 20);
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    // A new window's set-up reports the cursor at (0, 0).
    on_cursor_pos(nullptr, 0, 0);
    EXPECT_FLOAT_EQ(render_state.camera.yaw, start.yaw - 0.5f);
    EXPECT_FLOAT_EQ(render_state.camera.pitch, start.pitch - 0.2f);
}

// The camera is first turned and zoomed, so that a return to the start can be told from a key that
// did nothing.
TEST_F(Input, RReturnsToTheInitialViewAndFAsksForTheFrame) {
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    on_cursor_pos(nullptr, 40, -30);
    on_scroll(nullptr, 0.0, 5.0);
    on_key(nullptr, GLFW_KEY_R, 0, GLFW_RELEASE, 0);
    on_key(nullptr, GLFW_KEY_F, 0, GLFW_RELEASE, 0);
    EXPECT_NE(render_state.camera.yaw, start.yaw) << "a release does nothing";
    EXPECT_FALSE(render_state.frame_all_requested);
    on_key(nullptr, GLFW_KEY_R, 0, GLFW_PRESS, 0);
    EXPECT_EQ(render_state.camera.yaw, start.yaw);
    EXPECT_EQ(render_state.camera.pitch, start.pitch);
    EXPECT_EQ(render_state.camera.offset, start.offset);
    EXPECT_EQ(render_state.camera.distance, start.distance);
    EXPECT_FALSE(render_state.frame_all_requested);
    // F only raises a flag. The distance stays as R left it, because no frame runs in this test to
    // act on the request.
    on_key(nullptr, GLFW_KEY_F, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(render_state.frame_all_requested);
    EXPECT_EQ(render_state.camera.distance, start.distance)
        << "the frame moves the render_state.camera, not the key";
}

TEST_F(Input, OtherKeysChangeNothing) {
    for (int key : {GLFW_KEY_A, GLFW_KEY_SPACE, GLFW_KEY_ESCAPE, GLFW_KEY_UNKNOWN})
        on_key(nullptr, key, 0, GLFW_PRESS, 0);
    EXPECT_FALSE(render_state.frame_all_requested);
    EXPECT_EQ(render_state.camera.offset, start.offset);
    EXPECT_EQ(render_state.camera.yaw, start.yaw);
}

// P, I and H set what the frame acts on; a second I or H press hides again.
TEST_F(Input, PIAndHSetWhatTheNextFramesDo) {
    struct key_case_t {
        int key;
        const char* what;
        // Reads the flag afresh at each call, so one case can check it before and after the key
        // events.
        bool (*set)();
    };
    const key_case_t cases[] = {
        {GLFW_KEY_P, "picture requested", [] { return render_state.key_screenshot_requested; }},
        {GLFW_KEY_I, "info line shown", [] { return render_state.picking.info_shown; }},
        {GLFW_KEY_H, "controls shown", [] { return render_state.picking.help_shown; }},
    };
    for (const key_case_t& c : cases) {
        // Each key starts from a new run's state, so a flag set by the key before it cannot hide a
        // failure.
        reset_render_state(800, 600);
        EXPECT_FALSE(c.set()) << c.what << " in a new run";
        on_key(nullptr, c.key, 0, GLFW_RELEASE, 0);
        EXPECT_FALSE(c.set()) << c.what << " after a release";
        on_key(nullptr, c.key, 0, GLFW_PRESS, 0);
        EXPECT_TRUE(c.set()) << c.what;
    }
    // H is the last case in the table, so the controls are still shown here and this press is the
    // second one.
    on_key(nullptr, GLFW_KEY_H, 0, GLFW_PRESS, 0);
    EXPECT_FALSE(render_state.picking.help_shown);
}

// A left press and release is a click while the cursor stays closer to the
// press than the slop; once it has gone that far the press is a drag, even
// if the cursor comes back.
struct slop_case_t {
    const char* name;
    std::vector<glm::vec2> moves; // from the press, in window pixels
    bool click;
};

// The distance counts straight from the press, not along the path or per axis. The wandering case
// travels about 14 pixels yet never gets further than 3.5 from the press, while (2.9, -2.9) is
// about 4.1 away and is a drag. Exactly at the slop is already a drag.
TEST_F(Input, ALeftPressIsAClickUntilTheCursorMovesTheSlopAway) {
    const slop_case_t cases[] = {
        {"still", {}, true},
        {"just inside", {{CLICK_SLOP_PIXELS - 0.1f, 0.0f}}, true},
        {"wandering inside", {{3, 0}, {-2, 2}, {0, -3.5f}}, true},
        {"at the slop", {{0.0f, CLICK_SLOP_PIXELS}}, false},
        {"diagonally past it", {{2.9f, -2.9f}}, false},
        {"out and back", {{40, 0}, {0, 0}}, false},
    };
    const glm::vec2 pressed(200, 150);
    for (const slop_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        reset_render_state(800, 600);
        on_cursor_pos(nullptr, pressed.x, pressed.y);
        on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        for (const glm::vec2 move : c.moves)
            on_cursor_pos(nullptr, pressed.x + move.x, pressed.y + move.y);
        // Checked while the button is still down. In the out and back case the cursor is on the
        // press point again, so only a flag that stays set gives the right answer.
        EXPECT_EQ(render_state.picking.pointer.moved_away, !c.click);
        on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        EXPECT_FALSE(render_state.picking.pointer.pressed);
    }
}

// Nothing the user did in the last window carries into the next run: the
// orbit, pan and zoom, the keys, buttons and cursor, the window's size.
TEST_F(Input, ANewRunForgetsTheLastWindowsViewKeysButtonsAndCursor) {
    const glm::mat4 initial = render_state.camera.view();
    on_cursor_enter(nullptr, GLFW_TRUE);
    on_cursor_pos(nullptr, 60, 70);
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, 0);
    on_cursor_pos(nullptr, 90, 170);
    // Panning ends here, so the later move to (180, 25) only orbits, and the offset and the yaw
    // are each changed by a drag of their own.
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_MIDDLE, GLFW_RELEASE, 0);
    on_scroll(nullptr, 0.0, 3.0);
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    on_mouse_button(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    on_cursor_pos(nullptr, 180, 25);
    for (int key : {GLFW_KEY_P, GLFW_KEY_I, GLFW_KEY_H, GLFW_KEY_F})
        on_key(nullptr, key, 0, GLFW_PRESS, 0);
    // Set by hand, as the test opens no window that could report a framebuffer size.
    render_state.target.framebuffer_size = glm::ivec2(300, 200);
    // These checks make sure the state really differs from a new run's, since otherwise the reset
    // could pass without clearing anything.
    ASSERT_TRUE(render_state.picking.pointer.pressed);
    ASSERT_NE(render_state.camera.offset, start.offset) << "panned";
    ASSERT_NE(render_state.camera.distance, start.distance) << "zoomed";
    ASSERT_NE(render_state.camera.yaw, start.yaw) << "orbited";

    // A size other than the fixture's 800 by 600 shows that the window size comes from this call
    // and is not left over.
    reset_render_state(640, 480);
    // The view matrix is compared exactly, which covers the orbit, pan and zoom in one check.
    EXPECT_EQ(render_state.camera.view(), initial);
    const pick_view_t& picking = render_state.picking;
    EXPECT_FALSE(picking.pointer.inside);
    EXPECT_FALSE(picking.pointer.pressed);
    EXPECT_EQ(picking.pointer.at, glm::vec2(0.0f));
    EXPECT_FALSE(picking.info_shown);
    EXPECT_FALSE(picking.help_shown);
    EXPECT_FALSE(picking.scene_drawn);
    EXPECT_EQ(picking.published.slot, SKYVANE_NO_SLOT);
    EXPECT_FALSE(render_state.key_screenshot_requested);
    EXPECT_FALSE(render_state.frame_all_requested);
    EXPECT_FALSE(render_state.rotating);
    EXPECT_EQ(render_state.target.framebuffer_size, glm::ivec2(0, 0));
    EXPECT_EQ(render_state.target.window, nullptr);
    EXPECT_EQ(render_state.window_size, glm::vec2(640, 480));
}

} // namespace
