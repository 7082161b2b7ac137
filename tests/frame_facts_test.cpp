// What each frame of a run publishes of itself: the records it walked and
// drew, its number and its time, and a new run's start forgetting them.
#include "camera/camera.h"
#include "skyvane.h"
#include "skyvane/shared/frame_times.h"
#include "support/live_view.h"
#include "support/run.h"

#include <glm/glm.hpp>
#include <ostream>

namespace {

struct facts_case_t {
    const char* name;
    int in_view; // side by side across the initial view, none hiding another
    int behind;  // behind the eye, which no frame draws
};

void PrintTo(const facts_case_t& c, std::ostream* out) {
    *out << c.name;
}

glm::vec3 initial_eye() {
    return glm::vec3(glm::inverse(initial_camera().view())[3]);
}

class FrameFacts : public LiveView, public ::testing::WithParamInterface<facts_case_t> {};

TEST_P(FrameFacts, CountWhatTheLatestFrameWalkedAndDrew) {
    const facts_case_t& c = GetParam();
    const uint64_t before = latest_frame_facts().number;
    const glm::vec3 behind_eye = orbit_centre() + 2.0f * (initial_eye() - orbit_centre());
    for (int i = 0; i < c.in_view; ++i) {
        const glm::vec3 at = orbit_centre() + glm::vec3(150.0f * static_cast<float>(i - 1), 0, 0);
        const glm::vec2 on_screen = initial_screen_position(at);
        ASSERT_TRUE(on_screen.x > 0 && on_screen.x < 800 && on_screen.y > 0 && on_screen.y < 600);
        create_point(at.x, at.y, at.z);
    }
    for (int i = 0; i < c.behind; ++i)
        create_point(behind_eye.x + static_cast<float>(i), behind_eye.y, behind_eye.z);
    ASSERT_TRUE(wait_until(all_live_points_drawn, 20.0));

    const frame_facts_t facts = latest_frame_facts();
    EXPECT_EQ(facts.walked, static_cast<uint64_t>(c.in_view + c.behind));
    EXPECT_EQ(facts.drawn, static_cast<uint64_t>(c.in_view));
    EXPECT_GT(facts.number, before);
    EXPECT_GT(facts.seconds, 0.0);

    // A new run forgets them as it starts, before its own first frame: a
    // wait for its points drawn must not end on the last run's.
    stop_view();
    ASSERT_TRUE(start(800, 600));
    started = true;
    EXPECT_EQ(latest_frame_facts().walked, 0u);
    EXPECT_GE(latest_frame_facts().number, facts.number);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameFacts,
                         ::testing::Values(facts_case_t{"OneInView", 1, 0},
                                           facts_case_t{"ThreeInView", 3, 0},
                                           facts_case_t{"OnlyBehind", 0, 2},
                                           facts_case_t{"InViewAndBehind", 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
