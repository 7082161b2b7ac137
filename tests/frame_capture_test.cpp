// save_screenshot and read_frame on a live view: the pixels the window
// shows, and the frame after the call.
#include "skyvane.h"
#include "support/live_view.h"
#include "support/output.h"
#include "support/own_display.h"
#include "support/place_point.h"
#include "support/png_read.h"
#include "support/run.h"
#include "support/scratch_dir.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Drives a running view through its public calls and key presses, then judges the outcome by the
// pixels that come back. A test places points or guides, waits until the points are drawn, and
// takes a frame with next_frame, which it counts by colour or compares with a grab of the window
// or a saved PNG. Comparing pictures taken at different moments needs a scene that no longer
// moves, which place_still_scene provides. The fixed pixel positions, such as 400, 300 for the
// middle, hold for this window size, which the first test checks against view_size.
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

// A frame as read_frame fills it: four bytes a pixel, rows from the top with no padding. In an 800
// pixel wide frame the pixel at 400, 300 starts at byte (300 * 800 + 400) * 4 = 961600. Nothing
// checks the range, so x and y must lie inside width and height.
struct rgba_frame_t {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    rgb_t at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return rgb_t{p[0], p[1], p[2]};
    }
    int count(bool (*predicate)(rgb_t)) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += predicate(at(x, y)) ? 1 : 0;
        return n;
    }
};

// Asks for the size first because read_frame refuses a buffer of any size but the view's. A failed
// read is recorded with EXPECT_TRUE, as the ASSERT macros cannot be used in a function that
// returns a value, so the caller still gets a frame and goes on.
rgba_frame_t next_frame() {
    rgba_frame_t frame;
    view_size(&frame.width, &frame.height);
    frame.rgba.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
    EXPECT_TRUE(read_frame(frame.rgba.data(), frame.width, frame.height));
    return frame;
}

// The sum of the channels has to pass 30, so a near-black 10, 10, 10 counts as unlit and 11, 10,
// 10 as lit.
bool is_lit(rgb_t p) {
    return p.r + p.g + p.b > 30;
}

// Neighbouring channels may differ by at most 3, so 40, 42, 39 is grey and a saturated colour is
// not. The floor on red keeps the black background from counting.
bool is_grey(rgb_t p) {
    return p.r > 20 && std::abs(p.r - p.g) < 4 && std::abs(p.g - p.b) < 4;
}

// A still scene: three points beside the orbit centre, drawn and done
// gliding, so every frame from now on is the same picture.
void place_still_scene() {
    const glm::vec3 centre = orbit_centre();
    const glm::vec3 colors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Gives x offsets of -120, 0 and 120, heights of 0, 40 and 80 and scales of 2, 3 and 4, so a
    // picture that is mirrored or upside down does not match the right one.
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 at = centre + glm::vec3(120.0f * (i - 1), 40.0f * i, 0);
        set_scale(place_point(at, colors[i]), 2.0f + i);
    }
    // On failure this leaves the helper but not the test that called it, which carries on with its
    // own checks.
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    // Past the glide of the first frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// Counts pixels where any colour channel differs, however slightly, and ignores alpha. The walk
// covers the frame's size, so the image must be at least that large.
int differing_pixels(const rgba_frame_t& frame, const window_image_t& image) {
    int differing = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const rgb_t a = frame.at(x, y);
            const rgb_t b = image.at(x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
        }
    return differing;
}

TEST_F(LiveView, AScreenshotHoldsThePixelsTheServerShowsAndThatReadFrameGives) {
    place_still_scene();
    int32_t width = 0;
    int32_t height = 0;
    view_size(&width, &height);
    ASSERT_EQ(width, WIDTH);
    ASSERT_EQ(height, HEIGHT);

    const rgba_frame_t frame = next_frame();
    ASSERT_GT(frame.count(is_lit), 300) << "the scene shows";
    // Starts at byte 3 and steps by 4, so it visits just the alpha bytes.
    for (size_t i = 3; i < frame.rgba.size(); i += 4)
        ASSERT_EQ(frame.rgba[i], 255) << "every pixel is opaque";
    // The grab comes after the frame was read, so the two match only because the scene stands
    // still.
    const window_image_t shown = grab();
    ASSERT_EQ(shown.width, WIDTH);
    EXPECT_EQ(differing_pixels(frame, shown), 0) << "read_frame gives what the window shows";

    scratch_dir_t folder;
    const std::string path = (folder.path / "shot.png").string();
    ASSERT_TRUE(save_screenshot(path.c_str()));
    png_image_t png;
    ASSERT_TRUE(read_png(path, png));
    EXPECT_EQ(png.channels, 3) << "8-bit RGB, no alpha";
    ASSERT_EQ(png.width, WIDTH);
    ASSERT_EQ(png.height, HEIGHT);
    int differing = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            // The PNG has three bytes a pixel, not four: pixel 2 of row 1 starts at (800 + 2) * 3
            // = 2406.
            const uint8_t* p = &png.rgb[(static_cast<size_t>(y) * WIDTH + x) * 3];
            const rgb_t s = shown.at(x, y);
            differing += p[0] != s.r || p[1] != s.g || p[2] != s.b ? 1 : 0;
        }
    EXPECT_EQ(differing, 0) << "the file holds what the window shows, rows from the top";
}

// No wait stands between a change and the read after it, so a frame begun before the change would
// still hold the old colour and fail.
TEST_F(LiveView, TheFrameCallsShowTheCallsMadeBeforeThem) {
    const uint64_t slot = place_point(orbit_centre(), glm::vec3(1, 0, 0));
    EXPECT_TRUE(is_red(next_frame().at(400, 300)));
    set_color(slot, 0, 0, 1);
    EXPECT_TRUE(is_blue(next_frame().at(400, 300))) << "a frame begun after the call";
    clear_point(slot);
    EXPECT_TRUE(is_black(next_frame().at(400, 300)));
}

TEST_F(LiveView, ThreadsReadingFramesAtOnceEachGetOne) {
    place_still_scene();
    constexpr int THREADS = 4;
    // The threads only add up their successes here, and the total is checked after the joins: 4
    // threads with 5 reads each make 20. Each thread has its own buffer, so the reads share
    // nothing but this counter.
    std::atomic<int> read{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < THREADS; ++t)
        readers.emplace_back([&] {
            std::vector<uint8_t> rgba(static_cast<size_t>(WIDTH) * HEIGHT * 4);
            for (int i = 0; i < 5; ++i)
                read += read_frame(rgba.data(), WIDTH, HEIGHT) ? 1 : 0;
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(read, THREADS * 5);
}

// What each bad request prints, and that it returns false.
struct bad_frame_call_t {
    const char* name;
    // Takes the folder as an argument because its path is known only once the test runs, which is
    // also why the expected line carries a marker for it.
    std::function<bool(const scratch_dir_t&)> call;
    std::string line; // a folder's path stands in for {dir}
};

TEST_F(LiveView, BadPathsAndBuffersFailWithOneLine) {
    scratch_dir_t folder;
    // A plain file and a folder with a picture's name, made beforehand so that the system refuses
    // the paths that go through or onto them.
    folder.write("a-file", "not a folder");
    std::filesystem::create_directories(folder.path / "a-folder.png");
    const std::vector<bad_frame_call_t> cases = {
        {"a missing folder",
         [](const scratch_dir_t& f) {
             return save_screenshot((f.path / "missing" / "shot.png").c_str());
         },
         "Cannot save a screenshot to {dir}/missing/shot.png: No such file or directory.\n"},
        {"a file as a folder",
         [](const scratch_dir_t& f) {
             return save_screenshot((f.path / "a-file" / "shot.png").c_str());
         },
         "Cannot save a screenshot to {dir}/a-file/shot.png: Not a directory.\n"},
        {"a folder as the file",
         [](const scratch_dir_t& f) { return save_screenshot((f.path / "a-folder.png").c_str()); },
         "Cannot save a screenshot to {dir}/a-folder.png: Is a directory.\n"},
        {"an unwritable folder",
         [](const scratch_dir_t&) { return save_screenshot("/proc/skyvane-shot.png"); },
         "Cannot save a screenshot to /proc/skyvane-shot.png: No such file or directory.\n"},
        {"no path", [](const scratch_dir_t&) { return save_screenshot(nullptr); },
         "Cannot save a screenshot: no file name was given.\n"},
        {"an empty path", [](const scratch_dir_t&) { return save_screenshot(""); },
         "Cannot save a screenshot: no file name was given.\n"},
        {"a buffer of another size",
         [](const scratch_dir_t&) {
             // The buffer really is 640 x 480, so its mismatch with the view is the one thing
             // wrong with the call.
             std::vector<uint8_t> rgba(640 * 480 * 4);
             return read_frame(rgba.data(), 640, 480);
         },
         "Cannot read a frame into a 640 x 480 buffer: the view is 800 x 600.\n"},
        {"no buffer", [](const scratch_dir_t&) { return read_frame(nullptr, WIDTH, HEIGHT); },
         "Cannot read a frame: no buffer was given.\n"},
    };
    for (const bad_frame_call_t& bad : cases) {
        SCOPED_TRACE(bad.name);
        // Starts as true so that the check for false passes only if the call itself returned
        // false.
        bool result = true;
        const std::string printed = printed_by([&] { result = bad.call(folder); });
        std::string line = bad.line;
        // Swaps the five characters of the marker for the real path. Lines without it, such as
        // those about a missing buffer, are compared as they stand.
        const size_t dir = line.find("{dir}");
        if (dir != std::string::npos)
            line.replace(dir, 5, folder.path.string());
        EXPECT_FALSE(result);
        EXPECT_EQ(printed, line);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path / "missing"));
    // Nothing is left of the writes that failed.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a-file", "a-folder.png"}));
}

TEST_F(LiveView, AResizedWindowGivesFramesOfItsNewSizeOnly) {
    place_still_scene();
    ASSERT_EQ(xdotool("windowsize " + std::to_string(window_id) + " 640 360"), 0);
    // The command returning does not mean the view has its new size yet, so the test polls
    // view_size before it reads anything.
    ASSERT_TRUE(wait_until(
        [] {
            int32_t width = 0;
            int32_t height = 0;
            view_size(&width, &height);
            return width == 640 && height == 360;
        },
        10.0));
    // Fits the size before the resize, which was right a moment ago and must now be refused.
    std::vector<uint8_t> old_size(static_cast<size_t>(WIDTH) * HEIGHT * 4);
    EXPECT_EQ(printed_by([&] { EXPECT_FALSE(read_frame(old_size.data(), WIDTH, HEIGHT)); }),
              "Cannot read a frame into a 800 x 600 buffer: the view is 640 x 360.\n");
    const rgba_frame_t frame = next_frame();
    EXPECT_EQ(frame.width, 640);
    EXPECT_GT(frame.count(is_lit), 100);
    // A frame is read just before it is presented, and the one before it may
    // be the last of the old size: once a later frame has been read, the
    // window shows this one or one like it.
    next_frame();
    EXPECT_EQ(differing_pixels(frame, grab()), 0);
    scratch_dir_t folder;
    const std::string path = (folder.path / "small.png").string();
    ASSERT_TRUE(save_screenshot(path.c_str()));
    png_image_t png;
    ASSERT_TRUE(read_png(path, png));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 360);
}

TEST_F(LiveView, AScreenshotNameWithCharactersBeyondAsciiIsWritten) {
    place_still_scene();
    scratch_dir_t folder;
    const std::filesystem::path path = folder.path / u8"Ålesund-日本-ß.png";
    ASSERT_TRUE(save_screenshot(path.string().c_str()));
    png_image_t png;
    ASSERT_TRUE(read_png(path.string(), png));
    EXPECT_EQ(png.width, WIDTH);
    EXPECT_EQ(png.height, HEIGHT);
    // A second shot replaces the first.
    ASSERT_TRUE(save_screenshot(path.string().c_str()));
    EXPECT_TRUE(read_png(path.string(), png));
}

// Uses no fixture, so no view runs. The sizes start at -1 and the buffer is filled with 7, which
// shows that view_size writes zeros and read_frame writes nothing. The exact text also proves that
// the camera and guide calls print nothing.
TEST(FrameCalls, OutsideARunEachRefusesOrDoesNothing) {
    std::vector<uint8_t> rgba(8 * 8 * 4, 7);
    int32_t width = -1;
    int32_t height = -1;
    const std::string printed = printed_by([&] {
        EXPECT_FALSE(save_screenshot("never.png"));
        EXPECT_FALSE(read_frame(rgba.data(), 8, 8));
        view_size(&width, &height);
        view_size(nullptr, nullptr);
        look_at(0, 0, 0, 1, 1, 1);
        fit_view();
        set_guides(SKYVANE_GUIDE_AXES);
    });
    EXPECT_EQ(printed, "Cannot save a screenshot to never.png: Skyvane is not running.\n"
                       "Cannot read a frame: Skyvane is not running.\n");
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(rgba, std::vector<uint8_t>(8 * 8 * 4, 7)) << "nothing written";
    EXPECT_FALSE(std::filesystem::exists("never.png"));
}

// The camera and guide calls made outside a run leave the next run's view
// as every run begins; made during the set-up, they show in the first frames.
class EarlyViewCalls : public OwnDisplay {};

// Starts from a display without a view, since the first two calls have to come before start. The
// later look_at and point follow start without a wait, so they can arrive while the view is still
// opening.
TEST_F(EarlyViewCalls, ApplyWhenTheWindowOpens) {
    look_at(5000, 0, 0, 0, 0, 0);
    set_guides(SKYVANE_GUIDE_AXES | SKYVANE_GUIDE_GRID);

    ASSERT_TRUE(start(WIDTH, HEIGHT));
    const glm::vec3 target = orbit_centre() + glm::vec3(0, 0, 300);
    look_at(target.x, target.y, target.z + 900, target.x, target.y, target.z);
    place_point(target, glm::vec3(0, 1, 0));
    ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; }, 30.0));
    ASSERT_EQ(view_state(), SKYVANE_VIEW_OPEN);
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    const rgba_frame_t frame = next_frame();
    EXPECT_TRUE(is_green(frame.at(400, 300))) << "the look_at of the set-up";
    EXPECT_EQ(frame.count(is_grey), 0) << "the guides asked outside the run stay off";
    ASSERT_TRUE(stop_eventually());
}

// A point at the target is in the middle; one on the eye's right is right
// of it, and one above the target is above it.
struct aim_case_t {
    const char* name;
    glm::vec3 eye;
    glm::vec3 target;
};

// Works out the eye's right and up independently of look_at, then checks on which side the points
// land. For the first case forward is 0, 0, -1, right is 1, 0, 0 and up is 0, 1, 0, so green sits
// at x 200 and blue at y 200.
TEST_F(LiveView, LookAtPutsTheTargetInTheMiddleAndTheEyesRightOnTheRight) {
    const std::vector<aim_case_t> cases = {
        {"down the Z axis", {0, 0, 1500}, {0, 0, 0}},
        {"from behind, high", {300, 900, -1200}, {-100, 50, 40}},
        {"from the side, below", {-1400, -600, 200}, {10, 20, 30}},
    };
    for (const aim_case_t& aim : cases) {
        SCOPED_TRACE(aim.name);
        const glm::vec3 forward = glm::normalize(aim.target - aim.eye);
        // Needs a forward that is not parallel to the Y axis: the cross product would then be zero
        // and could not be normalized. Looking straight down therefore has its own test below.
        const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
        const glm::vec3 up = glm::cross(right, forward);
        const glm::vec3 on_right = aim.target + right * 200.0f;
        const glm::vec3 above = aim.target + up * 200.0f;
        const uint64_t middle = create_point(aim.target.x, aim.target.y, aim.target.z);
        const uint64_t beside = create_point(on_right.x, on_right.y, on_right.z);
        const uint64_t over = create_point(above.x, above.y, above.z);
        set_color(middle, 1, 0, 0);
        set_color(beside, 0, 1, 0);
        set_color(over, 0, 0, 1);
        look_at(aim.eye.x, aim.eye.y, aim.eye.z, aim.target.x, aim.target.y, aim.target.z);
        ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const rgba_frame_t frame = next_frame();
        EXPECT_TRUE(is_red(frame.at(400, 300)));
        // From the middle outwards: only the right half shows green, only
        // the upper half blue.
        int green_right = 0;
        // Column 400 counts as left and row 300 as down, so green or blue that reaches the middle
        // lines fails the zero checks.
        int green_left = 0;
        int blue_up = 0;
        int blue_down = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const rgb_t p = frame.at(x, y);
                if (is_green(p))
                    (x > 400 ? green_right : green_left) += 1;
                if (is_blue(p))
                    (y < 300 ? blue_up : blue_down) += 1;
            }
        EXPECT_GT(green_right, 20);
        EXPECT_EQ(green_left, 0);
        EXPECT_GT(blue_up, 20);
        EXPECT_EQ(blue_down, 0);
        // The points of one aim would show up in the next and upset its counts, so they go before
        // the loop moves on.
        for (uint64_t slot : {middle, beside, over})
            clear_point(slot);
    }
}

// The line of sight is parallel to the Y axis here, so that axis cannot tell which way is right.
// The test settles only that the target is in the middle, not how the picture is turned.
TEST_F(LiveView, LookAtStraightDownShowsTheTargetInTheMiddle) {
    const glm::vec3 target(40, -20, 60);
    place_point(target, glm::vec3(1, 0, 0));
    look_at(target.x, target.y + 1200, target.z, target.x, target.y, target.z);
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    EXPECT_TRUE(is_red(next_frame().at(400, 300)));
}

TEST_F(LiveView, FitViewBringsAFarCloudIntoView) {
    const glm::vec3 far(2.0e5f, -1.0e5f, 3.0e5f);
    // Lays out four rows of five points, 30 apart: point 7 is in column 2 of row 1, at 60, 30 from
    // the corner.
    for (int i = 0; i < 20; ++i)
        place_point(far + glm::vec3(30.0f * (i % 5), 30.0f * (i / 5), 0), glm::vec3(1, 0, 0));
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    // Taken once the points are drawn, so an empty picture means they are out of sight and not
    // merely late.
    EXPECT_EQ(next_frame().count(is_lit), 0) << "the cloud is out of the initial view";
    fit_view();
    ASSERT_TRUE(wait_until([] { return next_frame().count(is_red) > 1000; }, 10.0));
}

TEST_F(LiveView, GuidesChangeThePictureAndTurnOffAgain) {
    // The origin in front of the camera, the grid's plane seen from above.
    look_at(600, 400, 900, 0, 0, 0);
    // There are no points in this scene, so any lit pixel from here on belongs to a guide.
    ASSERT_EQ(next_frame().count(is_lit), 0) << "off by default";

    set_guides(SKYVANE_GUIDE_AXES);
    rgba_frame_t frame = next_frame();
    EXPECT_GT(frame.count(is_red), 20);
    EXPECT_GT(frame.count(is_green), 20);
    EXPECT_GT(frame.count(is_blue), 20);
    EXPECT_EQ(frame.count(is_grey), 0);

    set_guides(SKYVANE_GUIDE_GRID);
    frame = next_frame();
    EXPECT_GT(frame.count(is_grey), 2000) << "a grid of faint lines";
    // No red is left, which shows that set_guides replaces the guides that were on and does not
    // add to them.
    EXPECT_EQ(frame.count(is_red), 0);

    set_guides(0);
    EXPECT_EQ(next_frame().count(is_lit), 0);
}

TEST_F(LiveView, AxesAreHiddenBehindANearerPoint) {
    look_at(0, 0, 800, 0, 0, 0);
    set_guides(SKYVANE_GUIDE_AXES);
    const int red_alone = next_frame().count(is_red);
    // Makes sure there is enough red to lose, as the last check wants a drop of more than 10
    // pixels.
    ASSERT_GT(red_alone, 20);
    // A large green point between the eye and the X axis's first part.
    set_scale(place_point(glm::vec3(40, 0, 300), glm::vec3(0, 1, 0)), 3);
    ASSERT_TRUE(wait_until(all_live_points_drawn, 10.0));
    // The line from the eye at z 800 through the point at x 40, z 300 meets the axis at 40 * 800 /
    // 500 = 64, so the point covers a stretch there. The rest of the axis may still show, hence a
    // drop and not zero.
    const int red_covered = next_frame().count(is_red);
    EXPECT_LT(red_covered, red_alone - 10);
}

TEST_F(LiveView, TheGKeySwitchesTheGuidesAndPSavesNumberedPictures) {
    scratch_dir_t folder;
    folder.enter_with_assets(false);
    // Takes the first number, so the pictures must begin at 0002 and leave this file alone.
    folder.write("skyvane-0001.png", "taken");
    look_at(600, 400, 900, 0, 0, 0);
    const std::string key = "key --window " + std::to_string(window_id) + " ";
    ASSERT_EQ(next_frame().count(is_lit), 0);
    ASSERT_EQ(xdotool(key + "g"), 0);
    // A key press reaches the view some time after the command returns, so frames are read until
    // the change shows.
    ASSERT_TRUE(wait_until([] { return next_frame().count(is_red) > 20; }, 10.0));
    EXPECT_GT(next_frame().count(is_grey), 2000) << "axes and grid";
    ASSERT_EQ(xdotool(key + "g"), 0);
    ASSERT_TRUE(wait_until([] { return next_frame().count(is_lit) == 0; }, 10.0));
    ASSERT_EQ(xdotool(key + "g"), 0);
    ASSERT_TRUE(wait_until([] { return next_frame().count(is_red) > 20; }, 10.0));

    // The pictures are written on a thread of the library's own, which the
    // end of the view waits for.
    const std::string printed = printed_by([&] {
        // Waits for one picture to exist before the next press, so the second press finds 0002
        // taken and has to choose 0003.
        for (const char* name : {"skyvane-0002.png", "skyvane-0003.png"}) {
            ASSERT_EQ(xdotool(key + "p"), 0);
            ASSERT_TRUE(
                wait_until([&] { return std::filesystem::exists(folder.path / name); }, 10.0));
        }
        // Stays inside the capture: a file can exist before its line is printed, and ending the
        // view waits for the writing thread, so both lines are caught and both files are finished
        // before they are read.
        stop_view();
    });
    EXPECT_EQ(printed, "Saved the screenshot skyvane-0002.png.\n"
                       "Saved the screenshot skyvane-0003.png.\n");
    for (const char* name : {"skyvane-0002.png", "skyvane-0003.png"}) {
        png_image_t png;
        ASSERT_TRUE(read_png((folder.path / name).string(), png)) << name;
        EXPECT_EQ(png.width, WIDTH);
        EXPECT_GT(std::count(png.rgb.begin(), png.rgb.end(), 0), 0);
    }
    // Two presses make two pictures, so a press handled twice would show up as a further file.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "skyvane-0004.png"));
}

} // namespace
