// Frames that take seconds: the frame calls wait for them, and the frame
// rate reads what they take.
#include "skyvane.h"
#include "support/own_display.h"
#include "support/png_read.h"
#include "support/run.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

// An offscreen run on a display of the test's own.
class SlowFrames : public OwnDisplay {
  protected:
    void SetUp() override {
        OwnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        setenv("SKYVANE_OFFSCREEN", "1", 1);
        ASSERT_TRUE(start(WIDTH, HEIGHT));
        ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; }, 30.0));
        ASSERT_EQ(view_state(), SKYVANE_VIEW_OPEN);
    }
    // Seconds a read_frame took, which waits for one frame of an idle view.
    double timed_read() {
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_TRUE(read_frame(rgba.data(), WIDTH, HEIGHT));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    }

    std::vector<uint8_t> rgba = std::vector<uint8_t>(static_cast<size_t>(WIDTH) * HEIGHT * 4);
};

// Spheres that each fill the window, all at one place: none is nearer than
// another, so none hides another, and every frame shades each over the whole
// window. A frame's time grows with their number.
void add_spheres(int& count, int wanted) {
    for (; count < wanted; ++count)
        set_scale(create_point(0, 0, 0), 40);
}

// The scene is grown until a screenshot's frame takes over 2 s, whatever
// this machine's speed: each capture meets a frame of its own, begun when
// asked for, as the view is idle. Each step less than triples a frame's
// time, as a host's growing scene may, so no capture meets a frame three
// times as long as the one before.
TEST_F(SlowFrames, AreCapturedAndTheRateReadsTheirDuration) {
    look_at(0, 0, 1000, 0, 0, 0);
    scratch_dir_t folder;
    const std::string path = (folder.path / "slow.png").string();
    int spheres = 16;
    double shot_seconds = 0.0;
    for (int count = 0;;) {
        add_spheres(count, spheres);
        // Ends the frames begun while the spheres were added.
        timed_read();
        const auto begun = std::chrono::steady_clock::now();
        ASSERT_TRUE(save_screenshot(path.c_str())) << spheres << " spheres";
        shot_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        if (shot_seconds > 2.2)
            break;
        spheres = static_cast<int>(spheres * std::clamp(2.8 / shot_seconds, 1.2, 2.5));
        ASSERT_LT(spheres, 200000) << "frames stay short: " << shot_seconds << " s";
    }
    png_image_t png;
    ASSERT_TRUE(read_png(path, png));
    const uint8_t* centre = &png.rgb[(static_cast<size_t>(HEIGHT / 2) * WIDTH + WIDTH / 2) * 3];
    EXPECT_GT(centre[0] + centre[1] + centre[2], 30) << "the spheres show";

    // Three frames in a row, each brought by its read: the rate of an idle
    // view is that of its latest frames. A read lasts its frame and also the
    // wait for the frame to begin and the copy out, which a loaded machine
    // stretches (a third longer than the frames has been seen), so the rate
    // may read above the reads' own, and never far below it.
    double read_seconds = 0.0;
    for (int i = 0; i < 3; ++i)
        read_seconds += timed_read();
    const double reads_rate = 3.0 / read_seconds;
    const double rate = frame_rate();
    EXPECT_GT(rate, 0.75 * reads_rate)
        << spheres << " spheres, a screenshot in " << shot_seconds << " s";
    EXPECT_LT(rate, 1.6 * reads_rate)
        << spheres << " spheres, a screenshot in " << shot_seconds << " s";
}

} // namespace
