// The fade over a point's lifetime and the glide to a new position.
#include "skyvane/render/animate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks animate_point against a made-up clock: each case stamps a point, asks for it at the stamp
// plus an age, and compares the returned instance with the expected alpha or position. Nothing
// waits for real time, so ages can be negative or huge. The fade cases keep the point in place and
// vary lifetime and age; the glide cases give it an infinite lifetime and vary the age alone.
constexpr double INF = std::numeric_limits<double>::infinity();

point_t live_point(glm::vec3 from, glm::vec3 to, double lifetime, double stamp) {
    point_t point{};
    point.from = from;
    point.to = to;
    // As for a point that no frame has moved yet. `free` stays false from the
    // value-initialisation, so the point counts as live.
    point.drawn = from;
    point.color = glm::vec3(0.25f, 0.5f, 0.75f);
    point.scale = 2.5f;
    point.lifetime = lifetime;
    point.stamp = stamp;
    return point;
}

struct fade_case {
    const char* name;
    double lifetime;
    double age;
    // Expected 1 - age / lifetime, held to 0..1: an age of 0.5 in a lifetime of 2 gives 0.75, and
    // an age of 50 gives -24, held to 0.
    float alpha;
};

class Fade : public ::testing::TestWithParam<fade_case> {};

TEST_P(Fade, AlphaFallsLinearlyOverTheLifetime) {
    const fade_case c = GetParam();
    point_t point = live_point(glm::vec3(0), glm::vec3(0), c.lifetime, 100.0);
    const point_instance_t drawn = animate_point(point, 100.0 + c.age);
    EXPECT_NEAR(drawn.color.a, c.alpha, 1e-6f);
    EXPECT_EQ(glm::vec3(drawn.color), point.color);
    EXPECT_EQ(drawn.scale, point.scale);
}

// The zero lifetime is tried just after its stamp, as at the stamp itself age over lifetime would
// be 0 / 0; an age of 1e-9 still survives being added to 100 in a double.
INSTANTIATE_TEST_SUITE_P(Lifetimes, Fade,
                         ::testing::Values(fade_case{"InfiniteAtStamp", INF, 0.0, 1.0f},
                                           fade_case{"InfiniteMuchLater", INF, 1e6, 1.0f},
                                           fade_case{"ZeroRightAfterStamp", 0.0, 1e-9, 0.0f},
                                           fade_case{"ZeroLater", 0.0, 5.0, 0.0f},
                                           fade_case{"NegativeNeverFades", -2.0, 10.0, 1.0f},
                                           fade_case{"QuarterWay", 2.0, 0.5, 0.75f},
                                           fade_case{"HalfWay", 2.0, 1.0, 0.5f},
                                           fade_case{"AtTheEnd", 2.0, 2.0, 0.0f},
                                           fade_case{"ExpiredStaysZero", 2.0, 50.0, 0.0f},
                                           fade_case{"ClockBeforeStamp", 2.0, -1.0, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct glide_case {
    const char* name;
    double age;
    glm::vec3 drawn;
};

class Glide : public ::testing::TestWithParam<glide_case> {};

TEST_P(Glide, TranslationMovesInAStraightLineFor50Milliseconds) {
    const glide_case c = GetParam();
    point_t point = live_point(glm::vec3(0, 10, -20), glm::vec3(100, 10, 20), INF, 3.0);
    const point_instance_t drawn = animate_point(point, 3.0 + c.age);
    EXPECT_NEAR(drawn.position.x, c.drawn.x, 1e-3f);
    EXPECT_NEAR(drawn.position.y, c.drawn.y, 1e-3f);
    EXPECT_NEAR(drawn.position.z, c.drawn.z, 1e-3f);
    EXPECT_EQ(point.drawn, drawn.position) << "the next move starts where this frame drew it";
    // Both ends must come through a frame unchanged, since a later frame of the same glide
    // measures its path from them again.
    EXPECT_EQ(point.from, glm::vec3(0, 10, -20));
    EXPECT_EQ(point.to, glm::vec3(100, 10, 20));
}

// The expected place is from + (to - from) * age / 0.05. At 0.01 s that is a fifth of the way: x =
// 100 / 5 = 20 and z = -20 + 40 / 5 = -12, while y, equal at both ends, stays 10. Ages outside 0
// to 0.05 rest at the nearer end.
INSTANTIATE_TEST_SUITE_P(Ages, Glide,
                         ::testing::Values(glide_case{"AtStamp", 0.0, {0, 10, -20}},
                                           glide_case{"Fifth", 0.01, {20, 10, -12}},
                                           glide_case{"Half", 0.025, {50, 10, 0}},
                                           glide_case{"Arrived", 0.05, {100, 10, 20}},
                                           glide_case{"Later", 9.0, {100, 10, 20}},
                                           glide_case{"Before", -1.0, {0, 10, -20}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
