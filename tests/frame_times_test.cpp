// The frame rate of a view and the end of a wait for its frame, from the
// times of its frames.
#include "skyvane/shared/frame_times.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A view's record built step by step, from a view opened at `now`.
struct view_t {
    std::unique_ptr<frame_times_t> times = std::make_unique<frame_times_t>();
    double now;

    explicit view_t(double opened) : now(opened) {
        times->open = true;
        times->busy_since = opened;
    }
    // Frames one after another, each taking `seconds`.
    view_t& frames(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            now += seconds;
            note_frame_end(*times, now);
        }
        return *this;
    }
    // The render thread waits `seconds` with nothing to draw.
    view_t& idle(double seconds) {
        note_idle(*times, true, now);
        now += seconds;
        note_idle(*times, false, now);
        return *this;
    }
    // Time passes with the render thread busy or idle, but no frame ends.
    view_t& quiet(double seconds, bool idle_meanwhile) {
        note_idle(*times, idle_meanwhile, now);
        now += seconds;
        return *this;
    }
};

struct rate_case_t {
    const char* name;
    std::function<void(view_t&)> steps; // after the view opened at 10 s
    float expected;
};

TEST(FrameRate, IsTheRateOfTheLatestFramesAndZeroOnlyWithoutFramesOrOnceStalled) {
    const std::vector<rate_case_t> cases = {
        {"steady at 60 per second", [](view_t& view) { view.frames(180, 1.0 / 60); }, 60.0f},
        {"two seconds a frame", [](view_t& view) { view.frames(5, 2.0); }, 0.5f},
        {"three seconds a frame, the last just ended", [](view_t& view) { view.frames(3, 3.0); },
         1.0f / 3},
        {"a view younger than a second", [](view_t& view) { view.frames(50, 0.01); }, 100.0f},
        {"one frame so far", [](view_t& view) { view.frames(1, 0.02); }, 50.0f},
        {"more frames than are kept", [](view_t& view) { view.frames(16000, 1.0 / 8000); },
         8000.0f},
        {"a frame in progress for half a second",
         [](view_t& view) { view.frames(100, 0.01).quiet(0.5, false); }, 100.0f},
        {"drawing, and no frame for 2 s",
         [](view_t& view) { view.frames(100, 0.01).quiet(2.1, false); }, 0.0f},
        {"two seconds a frame, the next 5 s late",
         [](view_t& view) { view.frames(5, 2.0).quiet(5.0, false); }, 0.5f},
        {"two seconds a frame, the next over 6 s late",
         [](view_t& view) { view.frames(5, 2.0).quiet(6.1, false); }, 0.0f},
        // An idle view's picture is up to date: it keeps the rate its latest
        // frames were drawn at, and the waits between frames count for none.
        {"idle for a minute after frames at 100 per second",
         [](view_t& view) { view.frames(100, 0.01).quiet(60.0, true); }, 100.0f},
        {"frames now and then, 10 ms each",
         [](view_t& view) {
             for (int i = 0; i < 20; ++i)
                 view.frames(1, 0.01).idle(5.0);
         },
         100.0f},
        {"no frame yet, busy for 5 s", [](view_t& view) { view.quiet(5.0, false); }, 0.0f},
    };
    for (const rate_case_t& c : cases) {
        view_t view(10);
        c.steps(view);
        EXPECT_NEAR(frame_rate_at(*view.times, view.now), c.expected, c.expected / 50 + 1e-3)
            << c.name;
    }
    view_t closed(10);
    closed.frames(100, 0.01);
    closed.times->open = false;
    EXPECT_EQ(frame_rate_at(*closed.times, closed.now), 0.0f) << "no view";
}

struct stall_case_t {
    const char* name;
    std::function<void(view_t&)> steps; // after the view opened at 10 s
    double called;                      // seconds before the view's `now`
    double expected;
};

// A wait for a frame gives up once the render thread, asked for a frame,
// begins none for 2 s and three times the latest frame's duration, or once a
// frame has been under way for a minute (or three times the latest).
TEST(FrameWait, GivesUpOnAViewThatBeginsNoFrameOrOnAFrameThatNeverEnds) {
    const std::vector<stall_case_t> cases = {
        {"an idle view that the call did not wake, 1.9 s on",
         [](view_t& view) { view.frames(10, 0.01).quiet(1.9, true); }, 1.9, 0.0},
        {"an idle view that the call did not wake, 2.1 s on",
         [](view_t& view) { view.frames(10, 0.01).quiet(2.1, true); }, 2.1, 2.1},
        {"an idle view of two-second frames that the call did not wake, 5.9 s on",
         [](view_t& view) { view.frames(5, 2.0).quiet(5.9, true); }, 5.9, 0.0},
        {"an idle view of two-second frames that the call did not wake, 6.1 s on",
         [](view_t& view) { view.frames(5, 2.0).quiet(6.1, true); }, 6.1, 6.1},
        {"a frame begun for the call, 100 times as long as the one before",
         [](view_t& view) { view.frames(10, 0.01).idle(60.0).quiet(1.0, false); }, 1.0, 0.0},
        {"a frame under way at the call, 59 s on",
         [](view_t& view) { view.frames(10, 0.01).quiet(59.5, false); }, 59.0, 0.0},
        {"a frame under way at the call, 61 s on",
         [](view_t& view) { view.frames(10, 0.01).quiet(61.5, false); }, 61.0, 61.0},
        {"thirty-second frames, one under way 80 s",
         [](view_t& view) { view.frames(3, 30.0).quiet(80.0, false); }, 80.0, 0.0},
        {"thirty-second frames, one under way 91 s",
         [](view_t& view) { view.frames(3, 30.0).quiet(91.0, false); }, 91.0, 91.0},
        {"a frame ended during the wait, and the next not begun 1.9 s later",
         [](view_t& view) { view.frames(10, 0.5).quiet(1.9, true); }, 3.0, 0.0},
    };
    for (const stall_case_t& c : cases) {
        view_t view(10);
        c.steps(view);
        EXPECT_NEAR(wait_stalled_for(*view.times, view.now - c.called, view.now), c.expected, 1e-6)
            << c.name;
    }
}

} // namespace
