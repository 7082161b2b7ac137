// The frame leaves out points hidden behind nearer opaque ones and cuts the
// quads of large points down: pictures drawn that way equal, pixel for
// pixel, the pictures of every point sent, and leaving out one point that
// shows changes the picture.
#include "support/picture_fixture.h"
#include "support/picture_scenes.h"

#include "cull/occlusion.h"

#include <cmath>
#include <string>

namespace {

class CulledPicture : public PictureContext {
  protected:
    // Pixels whose colour differs at all.
    static int differing(const picture_t& a, const picture_t& b) {
        int count = 0;
        for (size_t i = 0; i < a.bytes.size(); i += 4)
            count += a.bytes[i] != b.bytes[i] || a.bytes[i + 1] != b.bytes[i + 1] ||
                     a.bytes[i + 2] != b.bytes[i + 2];
        return count;
    }
};

using namespace picture_scenes;

TEST_F(CulledPicture, EqualsThePictureOfEveryPointSent) {
    for (const scene_t& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        const picture_t culled = draw_frame(scene.view, scene.points);
        const size_t drawn = scratch.sorted.drawn();
        const picture_t every = draw_every_point(scene.view, scene.points);
        EXPECT_EQ(differing(culled, every), 0);
        const comparison_t c = compare(culled, every);
        EXPECT_GT(c.lit_first, 0) << "the scene shows something";
        if (scene.some_hidden) {
            EXPECT_LT(drawn, scene.points.size()) << "points hidden behind others are left out";
        }
    }
}

// Leaving out one point that shows, here the nearest opaque sprite the
// culling kept, must show in the comparison.
TEST_F(CulledPicture, LeavingOutOneVisiblePointChangesThePicture) {
    const view_t v = initial_view();
    const std::vector<point_instance_t> points = lattice(24, 1.0f, 1);
    const picture_t every = draw_every_point(v, points);

    const point_view_t view = point_view_of(frame_of(v), drawing());
    std::vector<placed_point_t> placed;
    place_points(view, points, placed, scratch.pool);
    occlusion_t culling;
    cull_hidden_points(view, placed, culling, scratch.pool);
    sorted_points_t sorted{};
    group_points(points, placed, sorted, scratch.pool);
    ASSERT_GT(sorted.count[OPAQUE_SPRITES], 1u);
    EXPECT_EQ(differing(draw_sorted(v, sorted), every), 0);

    const glm::vec3 eye(glm::inverse(v.view)[3]);
    const auto nearest = std::min_element(
        sorted.records.begin(),
        sorted.records.begin() + static_cast<ptrdiff_t>(sorted.count[OPAQUE_SPRITES]),
        [&](const draw_record_t& a, const draw_record_t& b) {
            return glm::length(a.point.position - eye) < glm::length(b.point.position - eye);
        });
    sorted.records.erase(nearest);
    --sorted.count[OPAQUE_SPRITES];
    EXPECT_GT(differing(draw_sorted(v, sorted), every), 20);
}

} // namespace
