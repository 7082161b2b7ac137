// The sprite path against the mesh: the same points drawn both ways in a real
// context, at the initial view, zoomed in close where points hand over to the
// mesh, and at the window's edges.
#include "body/body.h"
#include "body/draw_points.h"
#include "body/draw_sprites.h"
#include "body/point_path.h"
#include "camera/camera.h"
#include "gl_context.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "skyvane/render/render_state.h"

#include <glad/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <glm/gtc/constants.hpp>
#include <vector>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

struct rgba_t {
    int r, g, b;
};

struct picture_t {
    std::vector<uint8_t> bytes; // RGBA rows from the bottom

    rgba_t at(int x, int y) const {
        const uint8_t* p = &bytes[(static_cast<size_t>(y) * WIDTH + x) * 4];
        return rgba_t{p[0], p[1], p[2]};
    }
    bool lit(int x, int y) const {
        const rgba_t p = at(x, y);
        return p.r + p.g + p.b > 0;
    }
};

int largest_step(rgba_t a, rgba_t b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// What two pictures of the same points share.
struct comparison_t {
    int lit_either; // pixels lit in one picture or both
    int differing;  // pixels whose colours differ by more than a few steps
    int lit_first;
    int lit_second;
};

comparison_t compare(const picture_t& first, const picture_t& second) {
    comparison_t c{};
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            c.lit_first += first.lit(x, y);
            c.lit_second += second.lit(x, y);
            c.lit_either += first.lit(x, y) || second.lit(x, y);
            c.differing += largest_step(first.at(x, y), second.at(x, y)) > 12;
        }
    return c;
}

// The view the camera starts with, or one moved in along its axis.
struct view_t {
    glm::mat4 view;
    glm::mat4 projection;
};

view_t initial_view(float distance = INITIAL_CAMERA_DISTANCE) {
    orbit_camera_t camera(initial_camera_offset(), distance);
    camera.yaw = INITIAL_CAMERA_YAW;
    camera.pitch = INITIAL_CAMERA_PITCH;
    return view_t{camera.view(),
                  projection_params_t(WIDTH, HEIGHT, PROJECTION_FOV_DEGREES).projection()};
}

// The world point at eye-space `eye`, and the window pixel of a world point
// (origin at the bottom left, as GL reads it back).
glm::vec3 at_eye(const view_t& v, glm::vec3 eye) {
    return glm::vec3(glm::inverse(v.view) * glm::vec4(eye, 1.0f));
}
glm::ivec2 window_pixel(const view_t& v, glm::vec3 world) {
    const glm::vec4 clip = v.projection * v.view * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2((ndc + 1.0f) / 2.0f * glm::vec2(WIDTH, HEIGHT));
}

class SpritePicture : public GlContext {
  protected:
    SpritePicture() : GlContext(WIDTH, HEIGHT) {}

    void SetUp() override {
        GlContext::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(link_program(sprite_program, "vertex.glsl", "fragment.glsl"));
        ASSERT_TRUE(link_program(mesh_program, "mesh_vertex.glsl", "mesh_fragment.glsl"));
        load_sprites(sprite_body);
        ASSERT_EQ(load_body(point_body, MESH_PATH), body_load_t::loaded);
        radius = point_body.radius;

        // A framebuffer of the window's size with a depth buffer, as the
        // window has.
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GLuint targets[2];
        glGenRenderbuffers(2, targets);
        glBindRenderbuffer(GL_RENDERBUFFER, targets[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, WIDTH, HEIGHT);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  targets[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, targets[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, WIDTH, HEIGHT);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targets[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0, 0, 0, 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    void TearDown() override {
        // The bodies' context ends here.
        point_body = body_t{};
        sprite_body = sprite_body_t{};
        GlContext::TearDown();
    }

    void set_view(GLuint program, const view_t& v) {
        use_program(program);
        set_uniform(program, "camera_t", v.view);
        set_uniform(program, "projection_t", v.projection);
    }

    picture_t read_picture() {
        picture_t picture;
        picture.bytes.resize(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, picture.bytes.data());
        return picture;
    }

    // The points as a frame draws them: each as a sprite or from the mesh.
    picture_t draw_frame(const view_t& v, const std::vector<point_instance_t>& points) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_point_instances(points, frame_view_t{v.view, v.projection, glm::ivec2(WIDTH, HEIGHT),
                                                  sprite_program, mesh_program});
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return read_picture();
    }

    // Every point from the mesh, as the window drew them before sprites.
    picture_t draw_all_meshes(const view_t& v, const std::vector<point_instance_t>& points) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        set_view(mesh_program, v);
        draw_mesh_instances(points);
        return read_picture();
    }

    GLuint sprite_program = 0;
    GLuint mesh_program = 0;
    GLuint framebuffer = 0;
    float radius = 0.0f;
};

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
    ASSERT_EQ(sorted_points.sprites.size(), points.size()) << "all fit in sprites";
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

// The largest sprite sets where points hand over to the mesh: just short of
// it a point is a sprite, just past it the mesh, and the two pictures of the
// same sphere differ by less than a pixel along the outline, so the switch
// does not show. Off the axis, since the outline reaches furthest there.
TEST_F(SpritePicture, ZoomedInCloseThePointHandsOverToTheMeshUnseen) {
    const view_t v = initial_view();
    const sprite_frame_t frame = sprite_frame(sprite_body, glm::ivec2(WIDTH, HEIGHT));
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
    EXPECT_EQ(sorted_points.sprites.size(), 1u);
    const picture_t mesh = draw_frame(v, point_at(depth));
    EXPECT_EQ(sorted_points.meshes.size(), 1u);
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
    ASSERT_EQ(sorted_points.sprites.size(), points.size());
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
    EXPECT_EQ(sorted_points.sprites.size(), 2u);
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

} // namespace
