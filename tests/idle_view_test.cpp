// A view with nothing new to draw: it waits at almost no cost, and draws
// again as soon as anything may change its picture.
#include "body/point_size.h"
#include "skyvane.h"
#include "skyvane/render/frame_record.h"
#include "support/live_view.h"
#include "support/own_display.h"
#include "support/place_point.h"
#include "support/run.h"
#include "support/x11_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

const glm::vec2 WINDOW_CENTRE(400, 300);
const glm::vec3 RED(1, 0, 0);

double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Waits, at most `seconds`, for half a second in which no frame reaches the
// window: the frames that draw the points' arrival and glides have ended
// then, however slowly the machine draws them.
bool window_settles(x11_session_t* x11, unsigned long window_id, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (x11_count_frames(x11, window_id, 0.5) != 0)
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    return true;
}

// Whether the latest frame drew the point of `slot` green, as its record
// shows under the lock the walk writes it under.
bool drawn_green(uint64_t slot) {
    lock_acquire(point_lock);
    bool green = false;
    const frame_record_t& frame = frame_record;
    for (size_t i = 0; i < frame.slots.size() && i < frame.points.size(); ++i)
        if (frame.slots[i] == slot)
            green = frame.points[i].color.g > 0.9f && frame.points[i].color.r < 0.1f;
    lock_release(point_lock);
    return green;
}

struct idle_target_t {
    const char* name;
    bool offscreen;
};

void PrintTo(const idle_target_t& target, std::ostream* out) {
    *out << target.name;
}

// A run on a display of the test's own, drawing into a window or, asked to,
// offscreen.
class IdleCost : public OwnDisplay, public ::testing::WithParamInterface<idle_target_t> {
  protected:
    void SetUp() override {
        OwnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam().offscreen)
            setenv("SKYVANE_OFFSCREEN", "1", 1);
        x11 = x11_connect();
        ASSERT_NE(x11, nullptr);
        // Off the window, so no cursor event comes.
        ASSERT_EQ(std::system(("DISPLAY=" + display.name + " xdotool mousemove 5000 5000").c_str()),
                  0);
        ASSERT_TRUE(start(800, 600));
        ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; }, 30.0));
        ASSERT_EQ(view_state(), SKYVANE_VIEW_OPEN);
        if (!GetParam().offscreen) {
            ASSERT_TRUE(wait_until(
                [&] {
                    window_id = x11_find_window(x11, "Skyvane");
                    return window_id != 0;
                },
                20.0));
        }
    }
    void TearDown() override {
        x11_disconnect(x11);
        OwnDisplay::TearDown();
    }

    x11_session_t* x11 = nullptr;
    unsigned long window_id = 0;
};

// The goal is under 2 % of one core. A view that draws its unchanged picture
// again uses several times this bound, even paced to 60 frames a second
// offscreen; an idle one uses next to nothing however loaded the machine.
constexpr double IDLE_CORE_SHARE = 0.05;
constexpr double IDLE_SECONDS = 10.0;

TEST_P(IdleCost, AThousandStillPointsCostAlmostNoProcessorTime) {
    std::vector<uint64_t> slots;
    for (int i = 0; i < 1000; ++i)
        slots.push_back(
            create_point(20.0f * (i % 40) - 400, 20.0f * (i / 40) - 250, -10.0f * (i % 7)));
    ASSERT_TRUE(wait_until(all_live_points_drawn, 20.0));
    // Past the glides of the first frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!GetParam().offscreen) {
        ASSERT_TRUE(window_settles(x11, window_id, 20.0)) << "the view never became idle";
    }

    const double used_before = process_cpu_seconds();
    const auto begun = std::chrono::steady_clock::now();
    int frames = 0;
    if (GetParam().offscreen)
        std::this_thread::sleep_for(std::chrono::duration<double>(IDLE_SECONDS));
    else
        frames = x11_count_frames(x11, window_id, IDLE_SECONDS);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    const double used = process_cpu_seconds() - used_before;
    EXPECT_LT(used, IDLE_CORE_SHARE * seconds)
        << used << " s of processor time over " << seconds << " s";
    EXPECT_EQ(frames, 0) << "frames of the unchanged picture reached the window";

    // The idle view still draws a change, unasked for any frame.
    set_color(slots[500], 0, 1, 0);
    EXPECT_TRUE(wait_until([&] { return drawn_green(slots[500]); }, 10.0));
}

const idle_target_t IDLE_TARGETS[] = {{"Window", false}, {"Offscreen", true}};

INSTANTIATE_TEST_SUITE_P(Targets, IdleCost, ::testing::ValuesIn(IDLE_TARGETS),
                         [](const auto& info) { return std::string(info.param.name); });

class WakeUp;

// A change made to an idle window with a large red point in its middle, and
// what the window shows once the change is drawn, against what it showed
// before. No call here asks for a frame: each must bring one itself.
struct change_case_t {
    const char* name;
    std::function<void(WakeUp& view, uint64_t slot)> change;
    std::function<bool(const window_image_t& before, const window_image_t& now, uint64_t slot)>
        shows;
};

void PrintTo(const change_case_t& change, std::ostream* out) {
    *out << change.name;
}

class WakeUp : public LiveView, public ::testing::WithParamInterface<change_case_t> {
  public:
    using LiveView::window_id;
    using LiveView::xdotool;
    // A size holds across runs: the next test's begins with the default.
    void TearDown() override {
        LiveView::TearDown();
        set_point_size(DEFAULT_POINT_SIZE.size, DEFAULT_POINT_SIZE.unit);
    }
    int key(const char* name) {
        return xdotool("key --window " + std::to_string(window_id) + " " + name);
    }
    // Covers the window with a white one of the test's own and takes that
    // away again: the server keeps no pixels of a covered window, and shows
    // the cover's white there until the window draws itself again.
    void cover_and_uncover() {
        const unsigned long cover = x11_cover(x11, window_id);
        ASSERT_NE(cover, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        x11_uncover(x11, cover);
    }
};

int count_red(const window_image_t& image) {
    return image.count(is_red);
}

// Lit pixels that are not the point's.
int count_other(const window_image_t& image) {
    return image.count([](rgb_t p) { return !is_black(p) && !is_red(p); });
}

bool centre_is(const window_image_t& image, bool (*predicate)(rgb_t)) {
    return !image.pixels.empty() && predicate(image.at(image.width / 2, image.height / 2));
}

const change_case_t CHANGES[] = {
    {"SetColor", [](WakeUp&, uint64_t slot) { set_color(slot, 0, 0, 1); },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return centre_is(now, is_blue);
     }},
    {"SetColors",
     [](WakeUp&, uint64_t slot) {
         const float blue[] = {0, 0, 1};
         set_colors(&slot, blue, 1);
     },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return centre_is(now, is_blue);
     }},
    {"UpdatePoint",
     [](WakeUp&, uint64_t slot) {
         const glm::vec3 away = orbit_centre() + glm::vec3(5000, 0, 0);
         update_point(slot, away.x, away.y, away.z);
     },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return count_red(now) == 0 && !now.pixels.empty();
     }},
    {"ClearPoints", [](WakeUp&, uint64_t slot) { clear_points(&slot, 1); },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return count_red(now) == 0 && !now.pixels.empty();
     }},
    {"SetScale", [](WakeUp&, uint64_t slot) { set_scale(slot, 1); },
     [](const window_image_t& before, const window_image_t& now, uint64_t) {
         return count_red(now) > 0 && count_red(now) < count_red(before) / 4;
     }},
    {"SetLifetime", [](WakeUp&, uint64_t slot) { set_lifetime(slot, 0); },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return centre_is(now, is_black);
     }},
    {"CreatePoint",
     [](WakeUp&, uint64_t) { set_scale(place_point(orbit_centre(), glm::vec3(0, 1, 0)), 4); },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return centre_is(now, is_green);
     }},
    {"SetPointSize", [](WakeUp&, uint64_t) { set_point_size(40, SKYVANE_SIZE_WORLD); },
     [](const window_image_t& before, const window_image_t& now, uint64_t) {
         return count_red(now) > 2 * count_red(before);
     }},
    {"LookAt", [](WakeUp&, uint64_t) { look_at(0, 9000, 0, 0, 20000, 0); },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return count_red(now) == 0 && !now.pixels.empty();
     }},
    {"FitView", [](WakeUp&, uint64_t) { fit_view(); },
     [](const window_image_t& before, const window_image_t& now, uint64_t) {
         return count_red(now) > 2 * count_red(before);
     }},
    {"SetGuides", [](WakeUp&, uint64_t) { set_guides(SKYVANE_GUIDE_AXES | SKYVANE_GUIDE_GRID); },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return count_other(now) > 1000;
     }},
    {"CursorOverThePoint",
     [](WakeUp& view, uint64_t) {
         ASSERT_EQ(
             view.xdotool("mousemove --window " + std::to_string(view.window_id) + " 400 300"), 0);
     },
     [](const window_image_t&, const window_image_t&, uint64_t slot) {
         return hovered_point(nullptr) == slot;
     }},
    {"KeyG", [](WakeUp& view, uint64_t) { ASSERT_EQ(view.key("g"), 0); },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return count_other(now) > 1000;
     }},
    {"Resize",
     [](WakeUp& view, uint64_t) {
         ASSERT_EQ(view.xdotool("windowsize " + std::to_string(view.window_id) + " 640 360"), 0);
     },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return now.width == 640 && now.height == 360 && centre_is(now, is_red) &&
                is_black(now.at(630, 350));
     }},
    {"Uncovered", [](WakeUp& view, uint64_t) { view.cover_and_uncover(); },
     [](const window_image_t&, const window_image_t& now, uint64_t) {
         return centre_is(now, is_red) && !now.pixels.empty() && is_black(now.at(10, 10));
     }},
};

TEST_P(WakeUp, AnIdleWindowDrawsTheChangeUnasked) {
    const uint64_t slot = place_point(orbit_centre(), RED);
    set_scale(slot, 3);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
    ASSERT_TRUE(window_settles(x11, window_id, 20.0)) << "the view is idle before the change";
    const window_image_t before = grab();
    GetParam().change(*this, slot);
    EXPECT_TRUE(wait_until([&] { return GetParam().shows(before, grab(), slot); }, 10.0));
}

INSTANTIATE_TEST_SUITE_P(Changes, WakeUp, ::testing::ValuesIn(CHANGES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
