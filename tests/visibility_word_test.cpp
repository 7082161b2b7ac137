// A visibility word keeps the depth, record and facing it was made of, each
// whole at the ends of its range, and the smaller word is the nearer
// surface, at equal depth the lower record.
#include "raster/visibility.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct surface_t {
    float depth;
    uint32_t record;
    uint32_t facing_step;
};

TEST(VisibilityWord, KeepsEachPartWholeAtTheEndsOfItsRange) {
    const surface_t surfaces[] = {
        {0.0f, 0, 0},
        {1.0f, 0, 255},
        {0.999999f, static_cast<uint32_t>(WORD_RECORDS - 1), 255},
        {0.5f, static_cast<uint32_t>(WORD_RECORDS - 1), 0},
        {1e-30f, 1, 128},
    };
    for (const surface_t& s : surfaces) {
        const uint64_t word = pixel_word(s.depth, s.record, s.facing_step);
        EXPECT_EQ(word_depth(word), s.depth) << s.record;
        EXPECT_EQ(word_record(word), s.record) << s.depth;
        EXPECT_EQ(word_facing_step(word), s.facing_step) << s.depth;
        EXPECT_LT(word, EMPTY_PIXEL) << "a surface is never an empty pixel";
    }
}

TEST(VisibilityWord, TheSmallerWordIsTheNearerSurfaceThenTheLowerRecord) {
    const uint32_t last = static_cast<uint32_t>(WORD_RECORDS - 1);
    struct pair_t {
        surface_t kept, lost;
    };
    const pair_t pairs[] = {
        {{0.25f, last, 255}, {0.2500001f, 0, 0}}, // depth before record and facing
        {{0.5f, 3, 255}, {0.5f, 4, 0}},           // at one depth the lower record
        {{1.0f, last, 255}, {1.5f, 0, 0}},        // a depth past the far plane still orders
    };
    for (const pair_t& p : pairs)
        EXPECT_LT(pixel_word(p.kept.depth, p.kept.record, p.kept.facing_step),
                  pixel_word(p.lost.depth, p.lost.record, p.lost.facing_step))
            << p.kept.depth << " " << p.kept.record;
}

} // namespace
