// Drawing with no display: the offscreen view's lines, frames and pictures.
#include "skyvane.h"
#include "support/live_view.h"
#include "support/output.h"
#include "support/own_display.h"
#include "support/printed_lines.h"
#include "support/run.h"
#include "support/scratch_dir.h"
#include "support/x11_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

// One scene, placed the same way in every run: points of every size the
// draw knows (sprites, and a mesh close to the eye), guides, and a camera
// set from the host.
void place_scene() {
    const glm::vec3 colors[] = {{1, 0.2f, 0.1f}, {0.2f, 1, 0.4f}, {0.3f, 0.4f, 1}};
    for (int i = 0; i < 30; ++i) {
        const uint64_t slot = create_point(40.0f * (i % 6) - 100, 35.0f * (i / 6) - 60, 8.0f * i);
        set_color(slot, colors[i % 3].r, colors[i % 3].g, colors[i % 3].b);
        set_scale(slot, 0.5f + 0.1f * i);
    }
    const uint64_t near = create_point(0, 0, 560);
    set_color(near, 1, 1, 0);
    set_scale(near, 3);
    look_at(150, 120, 700, 0, 0, 0);
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

std::vector<uint8_t> next_frame() {
    std::vector<uint8_t> rgba(static_cast<size_t>(WIDTH) * HEIGHT * 4);
    EXPECT_TRUE(read_frame(rgba.data(), WIDTH, HEIGHT));
    return rgba;
}

// The scene's frame, and the same frame with the guides.
struct scene_frames_t {
    std::vector<uint8_t> points;
    std::vector<uint8_t> guided;
};

scene_frames_t draw_scene() {
    place_scene();
    scene_frames_t frames;
    frames.points = next_frame();
    set_guides(SKYVANE_GUIDE_AXES | SKYVANE_GUIDE_GRID);
    frames.guided = next_frame();
    return frames;
}

// Bytes that differ by more than `tolerance`.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += std::abs(a[i] - b[i]) > tolerance ? 1 : 0;
    return count;
}

// Starts the library and waits for the set-up's end; what it printed.
std::string start_and_wait(int width = WIDTH, int height = HEIGHT) {
    return printed_by([&] {
        ASSERT_TRUE(start(width, height));
        ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; }, 30.0));
    });
}

class Offscreen : public OwnDisplay {};

// Both draw with the same GL implementation, but blending rounds into the
// window's BGRA pixels and the framebuffer's RGBA ones each its own way: a
// blended pixel (the faint grid, where lines cross) may be one level of 255
// apart. Every other pixel is the same.
TEST_F(Offscreen, DrawsThePictureOfAWindowedRunOfTheSameScene) {
    ASSERT_EQ(start_and_wait().find("offscreen"), std::string::npos);
    ASSERT_EQ(view_state(), SKYVANE_VIEW_OPEN);
    const scene_frames_t windowed = draw_scene();
    ASSERT_TRUE(stop_eventually());

    unsetenv("DISPLAY");
    const std::string printed = start_and_wait();
    EXPECT_TRUE(matches(printed, "Drawing offscreen at 800 x 600, with no window and no input: "
                                 "DISPLAY is not set\\.\n" +
                                     OPEN_GL_LINES))
        << printed;
    ASSERT_EQ(view_state(), SKYVANE_VIEW_OPEN);
    int32_t width = 0;
    int32_t height = 0;
    view_size(&width, &height);
    EXPECT_EQ(width, WIDTH);
    EXPECT_EQ(height, HEIGHT);
    const scene_frames_t offscreen = draw_scene();
    EXPECT_EQ(differing(windowed.points, offscreen.points, 1), 0u);
    EXPECT_EQ(differing(windowed.guided, offscreen.guided, 1), 0u);
    EXPECT_GT(differing(windowed.points, offscreen.guided, 1), 1000u) << "the guides show";

    scratch_dir_t folder;
    EXPECT_TRUE(save_screenshot((folder.path / "offscreen.png").c_str()));
    ASSERT_TRUE(stop_eventually());
    view_size(&width, &height);
    EXPECT_EQ(width, 0) << "no view after the run";
}

struct offscreen_case_t {
    const char* name;
    const char* display; // DISPLAY, or null for none
    bool asked;          // SKYVANE_OFFSCREEN=1
    int width;
    int32_t state;
    std::string line;
};

TEST_F(Offscreen, EachReasonIsSaidOnceAndNoWindowOpens) {
    const std::string own = display.name;
    const std::vector<offscreen_case_t> cases = {
        {"no DISPLAY", nullptr, false, WIDTH, SKYVANE_VIEW_OPEN,
         "Drawing offscreen at 800 x 600, with no window and no input: DISPLAY is not set\\.\n"},
        {"an empty DISPLAY", "", false, WIDTH, SKYVANE_VIEW_OPEN,
         "Drawing offscreen at 800 x 600, with no window and no input: DISPLAY is not set\\.\n"},
        {"a display that does not answer", ":31999", false, WIDTH, SKYVANE_VIEW_OPEN,
         "Drawing offscreen at 800 x 600, with no window and no input: the X display :31999 "
         "cannot be opened\\.\n"},
        {"asked for on a display", own.c_str(), true, WIDTH, SKYVANE_VIEW_OPEN,
         "Drawing offscreen at 800 x 600, with no window and no input: SKYVANE_OFFSCREEN=1 "
         "asks for it\\.\n"},
        {"no pixels", nullptr, false, 0, SKYVANE_VIEW_FAILED,
         "Failed to open a view: DISPLAY is not set, and an offscreen view of 0 x 600 has no "
         "pixels\\.\nFailed to create GLFW window\nFailed to initialize glfw window\n"},
    };
    x11_session_t* x11 = x11_connect();
    ASSERT_NE(x11, nullptr);
    for (const offscreen_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display != nullptr)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        if (c.asked)
            setenv("SKYVANE_OFFSCREEN", "1", 1);
        else
            unsetenv("SKYVANE_OFFSCREEN");
        const std::string printed = start_and_wait(c.width, HEIGHT);
        EXPECT_TRUE(matches(printed, c.line + (c.state == SKYVANE_VIEW_OPEN ? OPEN_GL_LINES : "")))
            << printed;
        EXPECT_EQ(view_state(), c.state);
        if (c.state == SKYVANE_VIEW_OPEN) {
            const uint64_t slot =
                create_point(orbit_centre().x, orbit_centre().y, orbit_centre().z);
            set_color(slot, 1, 0, 0);
            EXPECT_GT(next_frame()[(300 * WIDTH + 400) * 4], 120) << "the point in the middle";
        }
        EXPECT_EQ(x11_find_window(x11, "Skyvane"), 0u);
        ASSERT_TRUE(stop_eventually());
    }
    x11_disconnect(x11);
}

// A run of the probe host with no display, and with a libEGL.so.1 first on
// the library path that is no library.
TEST(OffscreenFailure, WithNeitherADisplayNorEglOneLineSaysBothBeforeTheWindowLines) {
    scratch_dir_t folder;
    folder.write("libEGL.so.1", "no library");
    const std::string command = "env -u DISPLAY -u SKYVANE_OFFSCREEN LD_LIBRARY_PATH='" +
                                folder.path.string() + "' '" SKYVANE_PROBE_PATH "' 800 600 0.3";
    std::string out = command_output(command);
    // The render thread may print before the host has printed what start
    // returned.
    const std::string started = "start: 1\n";
    const size_t start_line = out.find(started);
    ASSERT_NE(start_line, std::string::npos) << out;
    out.erase(start_line, started.size());
    EXPECT_TRUE(matches(out, "Failed to open a view: DISPLAY is not set, and there is no "
                             "offscreen drawing: libEGL\\.so\\.1 cannot be loaded \\([^\n]+\\)\\.\n"
                             "Failed to create GLFW window\n"
                             "Failed to initialize glfw window\n"
                             "stop: 1\n"))
        << out;
}

} // namespace
