// The sprite path against the mesh: the same points drawn both ways in a real
// context, at the initial view, zoomed in close where points hand over to the
// mesh, and at the window's edges.
#include "support/picture_fixture.h"

#include <glm/gtc/constants.hpp>

namespace {

class SpritePicture : public PictureContext {};

glm::vec4 colour_of(int i) {
    const float hue = static_cast<float>(i % 7) / 7.0f;
    return glm::vec4(0.3f + 0.7f * hue, 1.0f - 0.8f * hue, 0.2f + 0.6f * ((i / 7) % 3) / 2.0f,
                     1.0f);
}

// A grid across the window at about the initial distance, far enough apart
// on screen that no sphere covers another, in sizes from half to twice the
// mesh's.
std::vector<point_instance_t> spread_points(const view_t& v) {
    const float scales[] = {0.5f, 1.0f, 1.5f, 2.0f};
    std::vector<point_instance_t> points;
    int i = 0;
    for (int row = -5; row <= 5; ++row)
        for (int column = -7; column <= 7; ++column, ++i) {
            // 0.06 of the depth is 43 pixels; the largest disc is 22 across.
            const float depth = 2720.0f + static_cast<float>(i % 5) * 200.0f;
            const glm::vec3 eye(column * 0.06f * depth, row * 0.06f * depth, -depth);
            points.push_back(point_instance_t{at_eye(v, eye), scales[i % 4], colour_of(i)});
        }
    return points;
}

// Pixels lit in one picture and not the other, or that differ by more than
// a few steps while lit in both, counting only those more than a pixel away
// from the outline of any disc in either picture.
int differing_inside(const picture_t& first, const picture_t& second) {
    const auto on_outline = [](const picture_t& p, int x, int y) {
        const bool lit = p.lit(x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p.lit(x + dx, y + dy) != lit)
                    return true;
        return false;
    };
    int count = 0;
    for (int y = 1; y < HEIGHT - 1; ++y)
        for (int x = 1; x < WIDTH - 1; ++x)
            count += largest_step(first.at(x, y), second.at(x, y)) > 12 &&
                     !on_outline(first, x, y) && !on_outline(second, x, y);
    return count;
}

TEST_F(SpritePicture, AtTheInitialViewMatchesTheMeshExceptAlongSilhouettes) {
    const view_t v = initial_view();
    const std::vector<point_instance_t> points = spread_points(v);
    const picture_t sprite_picture = draw_frame(v, points);
    ASSERT_EQ(scratch.sorted.sprites(), points.size()) << "all fit in sprites";
    const picture_t mesh_picture = draw_all_meshes(v, points);

    for (const point_instance_t& point : points) {
        const glm::ivec2 centre = window_pixel(v, point.position);
        const rgba_t sprite = sprite_picture.at(centre.x, centre.y);
        const rgba_t mesh = mesh_picture.at(centre.x, centre.y);
        EXPECT_LE(largest_step(sprite, mesh), 2)
            << "centre " << centre.x << ", " << centre.y << ": sprite " << sprite.r << " "
            << sprite.g << " " << sprite.b << ", mesh " << mesh.r << " " << mesh.g << " " << mesh.b;
        // The disc about the centre: as wide on both pictures, within a pixel.
        const float depth = -(v.view * glm::vec4(point.position, 1.0f)).z;
        const int reach =
            static_cast<int>(radius * point.scale * v.projection[1][1] * HEIGHT / 2.0f / depth) + 4;
        int sprite_area = 0;
        int mesh_area = 0;
        for (int y = centre.y - reach; y <= centre.y + reach; ++y)
            for (int x = centre.x - reach; x <= centre.x + reach; ++x) {
                sprite_area += sprite_picture.lit(x, y);
                mesh_area += mesh_picture.lit(x, y);
            }
        const float sprite_radius = std::sqrt(sprite_area / glm::pi<float>());
        const float mesh_radius = std::sqrt(mesh_area / glm::pi<float>());
        EXPECT_NEAR(sprite_radius, mesh_radius, 1.0f) << "scale " << point.scale;
    }
    const comparison_t c = compare(sprite_picture, mesh_picture);
    EXPECT_EQ(differing_inside(sprite_picture, mesh_picture), 0);
    EXPECT_LT(c.differing, c.lit_either / 20)
        << c.differing << " of " << c.lit_either << " lit pixels differ";
}

// The largest sprite sets where points hand over to the quad: just short of
// it a point is a sprite, just past it a quad, and the two pictures of the
// same sphere differ by less than a pixel along the outline, so the switch
// does not show; the mesh's picture of it agrees as closely. Off the axis,
// since the outline reaches furthest there.
TEST_F(SpritePicture, ZoomedInCloseThePointHandsOverToTheQuadUnseen) {
    const view_t v = initial_view();
    const sprite_frame_t frame = sprite_frame(gl.sprite_body, glm::ivec2(WIDTH, HEIGHT));
    const float ppu = v.projection[1][1] * HEIGHT / 2.0f;
    const glm::vec2 across(0.12f, -0.08f); // x/-z and y/-z of the centre
    // Step closer by a thousandth until the sprite would be too large.
    float depth = 4.0f * radius * ppu / frame.largest;
    while (sprite_pixels(glm::vec3(across * depth, -depth), radius, ppu) <= frame.largest)
        depth *= 0.999f;
    const float last_sprite = depth / 0.999f;
    const auto point_at = [&](float d) {
        return std::vector<point_instance_t>{point_instance_t{
            at_eye(v, glm::vec3(across * d, -d)), 1.0f, glm::vec4(0.9f, 0.5f, 0.2f, 1.0f)}};
    };

    const picture_t sprite = draw_frame(v, point_at(last_sprite));
    EXPECT_EQ(scratch.sorted.sprites(), 1u);
    const picture_t mesh = draw_frame(v, point_at(depth));
    EXPECT_EQ(scratch.sorted.quads(), 1u);
    const comparison_t sprite_against_mesh =
        compare(sprite, draw_all_meshes(v, point_at(last_sprite)));
    const comparison_t across_the_switch = compare(sprite, mesh);

    for (const comparison_t& c : {sprite_against_mesh, across_the_switch}) {
        const float first = std::sqrt(c.lit_first / glm::pi<float>());
        const float second = std::sqrt(c.lit_second / glm::pi<float>());
        EXPECT_NEAR(first, second, 0.5f) << "disc radius in pixels";
        EXPECT_LT(c.differing, c.lit_either / 100);
    }
}

// A sphere whose centre lies just outside an edge or a corner still shows
// its visible part, as the mesh does.
TEST_F(SpritePicture, AtTheWindowEdgesTheVisiblePartOfASpriteShows) {
    const view_t v = initial_view();
    constexpr float DEPTH = 2720.0f;
    const glm::vec2 edge(DEPTH / v.projection[0][0], DEPTH / v.projection[1][1]);
    // Scale 3 is 32 pixels across; the centre 8 pixels past the edge.
    const float beyond = 8.0f * DEPTH / (v.projection[1][1] * HEIGHT / 2.0f);
    std::vector<point_instance_t> points;
    for (const glm::vec2 side : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1),
                                 glm::vec2(0, -1), glm::vec2(1, 1), glm::vec2(-1, -1)}) {
        const glm::vec2 at = side * (edge + beyond) + (glm::vec2(1) - glm::abs(side)) * 100.0f;
        points.push_back(point_instance_t{at_eye(v, glm::vec3(at, -DEPTH)), 3.0f,
                                          colour_of(static_cast<int>(points.size()))});
    }
    const picture_t sprite_picture = draw_frame(v, points);
    ASSERT_EQ(scratch.sorted.sprites(), points.size());
    const picture_t mesh_picture = draw_all_meshes(v, points);
    const comparison_t c = compare(sprite_picture, mesh_picture);
    EXPECT_GT(c.lit_second, 6 * 100) << "the mesh shows a part of every sphere";
    EXPECT_NEAR(c.lit_first, c.lit_second, c.lit_second / 20);
    EXPECT_EQ(differing_inside(sprite_picture, mesh_picture), 0);
}

// Intersecting spheres meet along the same curve, and a point of scale 0
// shows nothing.
TEST_F(SpritePicture, IntersectingSpheresMeetAsTheMeshesDo) {
    const view_t v = initial_view();
    const std::vector<point_instance_t> points = {
        {at_eye(v, {0, 0, -2720}), 4.0f, glm::vec4(1, 0, 0, 1)},
        {at_eye(v, {50, 20, -2700}), 4.0f, glm::vec4(0, 1, 0, 1)},
        {at_eye(v, {-200, 100, -2720}), 0.0f, glm::vec4(1, 0, 0, 1)},
    };
    const picture_t sprite_picture = draw_frame(v, points);
    EXPECT_EQ(scratch.sorted.sprites(), 2u);
    const picture_t mesh_picture = draw_all_meshes(v, points);

    const auto count = [](const picture_t& p, bool red) {
        int n = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                n += red ? p.at(x, y).r > p.at(x, y).g : p.at(x, y).g > p.at(x, y).r;
        return n;
    };
    for (const bool red : {true, false}) {
        const int mesh = count(mesh_picture, red);
        EXPECT_GT(mesh, 300);
        EXPECT_NEAR(count(sprite_picture, red), mesh, mesh / 25) << (red ? "red" : "green");
    }
    const comparison_t c = compare(sprite_picture, mesh_picture);
    EXPECT_LT(c.differing, c.lit_either / 20);
    const glm::ivec2 hidden = window_pixel(v, points[2].position);
    EXPECT_FALSE(sprite_picture.lit(hidden.x, hidden.y));
}

// A fading sprite in front of another blends its one surface over it by its
// alpha; the mesh, drawn without culling, blends its inner faces too where
// they come first.
TEST_F(SpritePicture, AFadingSpriteBlendsItsFrontSurfaceOverWhatIsBehind) {
    const view_t v = initial_view();
    const point_instance_t behind{at_eye(v, {0, 0, -2720}), 4.0f, glm::vec4(1, 0, 0, 1)};
    const point_instance_t fading{at_eye(v, {0, 0, -2500}), 2.0f, glm::vec4(0, 0, 1, 0.4f)};
    const glm::ivec2 centre = window_pixel(v, fading.position);
    const rgba_t back = draw_frame(v, {behind}).at(centre.x, centre.y);
    const rgba_t front = draw_frame(v, {fading}).at(centre.x, centre.y);
    const rgba_t both = draw_frame(v, {behind, fading}).at(centre.x, centre.y);
    EXPECT_NEAR(both.r, 0.6f * back.r, 2.0f);
    EXPECT_NEAR(both.b, front.b, 2.0f) << "the fading sprite alone, over black";
    EXPECT_NEAR(front.b, 0.4f * 255.0f, 2.0f);
}

// Closer still, a sphere reaches the eye's near plane and takes the mesh: the
// quad just before and the mesh just after both fill the window with the
// sphere's inside-facing surface nearest the eye.
TEST_F(SpritePicture, AtTheNearPlaneTheQuadHandsOverToTheMesh) {
    const view_t v = initial_view();
    const auto point_at = [&](float d) {
        return std::vector<point_instance_t>{point_instance_t{at_eye(v, glm::vec3(0, 0, -d)), 1.0f,
                                                              glm::vec4(0.9f, 0.5f, 0.2f, 1.0f)}};
    };
    const picture_t quad = draw_frame(v, point_at(radius + 0.2f));
    EXPECT_EQ(scratch.sorted.quads(), 1u);
    const picture_t mesh = draw_frame(v, point_at(radius + 0.05f));
    EXPECT_EQ(scratch.sorted.mesh_count(), 1u);
    const comparison_t c = compare(quad, mesh);
    EXPECT_EQ(c.lit_first, WIDTH * HEIGHT);
    EXPECT_EQ(c.lit_second, WIDTH * HEIGHT);
}

} // namespace
