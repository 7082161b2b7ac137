// The frame rate and the stall of a view, from the times of its frames.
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

// A wait for a frame gives up once none has finished, since the call or the
// latest frame, for 2 s and for three times the latest frame's duration.
TEST(FrameStall, ComesAfterTwoSecondsOrThreeFramesWhicheverIsLonger) {
    const std::vector<stall_case_t> cases = {
        {"fast frames, 1.9 s since the call",
         [](view_t& view) { view.frames(10, 0.01).quiet(1.9, false); }, 1.9, 0.0},
        {"fast frames, 2.1 s since the call",
         [](view_t& view) { view.frames(10, 0.01).quiet(2.1, false); }, 2.1, 2.1},
        {"an idle view woken by the call a minute after its last frame, 2.1 s on",
         [](view_t& view) { view.frames(10, 0.01).idle(60.0).quiet(2.1, false); }, 2.1, 2.1},
        {"an idle view that the call never woke",
         [](view_t& view) { view.frames(10, 0.01).quiet(2.1, true); }, 2.1, 2.1},
        {"two-second frames, 5.9 s since the latest",
         [](view_t& view) { view.frames(5, 2.0).quiet(5.9, false); }, 5.9, 0.0},
        {"two-second frames, 6.1 s since the latest",
         [](view_t& view) { view.frames(5, 2.0).quiet(6.1, false); }, 7.0, 6.1},
        {"a frame under way at the call, 30 s after fast ones",
         [](view_t& view) { view.frames(10, 0.01).quiet(30.0, false); }, 29.0, 0.0},
        {"a frame under way at the call, 61 s on",
         [](view_t& view) { view.frames(10, 0.01).quiet(61.5, false); }, 61.0, 61.0},
        {"a frame ended during the wait restarts it",
         [](view_t& view) { view.frames(10, 0.5).quiet(1.9, false); }, 3.0, 0.0},
    };
    for (const stall_case_t& c : cases) {
        view_t view(10);
        c.steps(view);
        EXPECT_NEAR(stalled_for(*view.times, view.now - c.called, view.now), c.expected, 1e-6)
            << c.name;
    }
}

} // namespace
