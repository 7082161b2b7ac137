// Picking against the picture: the same records drawn in a real context and
// picked at every pixel of the window, so the point picked is the one shown
// there, sprites, quads and meshes alike, up to the pixels along an outline.
#include "body/body.h"
#include "body/draw_points.h"
#include "body/draw_sprites.h"
#include "body/mesh.h"
#include "body/pick.h"
#include "camera/camera.h"
#include "shader/shader.h"
#include "skyvane/render/asset_files.h"
#include "support/frame_drawing.h"

#include <glad/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 400;
constexpr int HEIGHT = 300;

// Six colours told apart by which channels are lit, however a sphere is
// shaded (no channel below 0.3 of its colour).
const glm::vec3 COLOURS[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};

// The record a pixel shows: the index of its colour, or -1 for background.
int shown_record(const uint8_t* rgba) {
    const int bits = (rgba[0] > 30 ? 1 : 0) | (rgba[1] > 30 ? 2 : 0) | (rgba[2] > 30 ? 4 : 0);
    for (int i = 0; i < 6; ++i) {
        const glm::vec3& c = COLOURS[i];
        if (bits == ((c.r > 0 ? 1 : 0) | (c.g > 0 ? 2 : 0) | (c.b > 0 ? 4 : 0)))
            return i;
    }
    return -1;
}

struct view_t {
    glm::mat4 view;
    glm::mat4 projection;
};

view_t view_from(float distance) {
    orbit_camera_t camera = initial_camera();
    camera.distance = distance;
    return view_t{camera.view(),
                  projection_params_t(WIDTH, HEIGHT, PROJECTION_FOV_DEGREES).projection()};
}

glm::vec3 at_eye(const view_t& v, glm::vec3 eye) {
    return glm::vec3(glm::inverse(v.view) * glm::vec4(eye, 1.0f));
}

// Where the picture and the pick disagree.
struct disagreement_t {
    int pixels;       // shown and picked records differ
    int off_outline;  // ... with no neighbour showing the picked record
    int shown_pixels; // pixels showing some record
    std::string first;
};

class PickPicture : public FrameDrawingContext {
  protected:
    PickPicture() : FrameDrawingContext(WIDTH, HEIGHT) {}

    void SetUp() override {
        FrameDrawingContext::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(get_cached_mesh(MESH_PATH, mesh));
    }

    // Draws the records as a frame does and picks every pixel of the result.
    disagreement_t compare(const view_t& v, const std::vector<point_instance_t>& records) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const frame_view_t frame = frame_of(v.view, v.projection);
        draw_point_instances(records, frame, drawing());
        std::vector<uint8_t> rgba(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const pick_scene_t scene = drawn_scene(frame, scratch.view, mesh);
        // Rows from the top, as the cursor counts them.
        const auto shown = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT)
                return -2;
            return shown_record(&rgba[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4]);
        };
        disagreement_t d{};
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const int picked =
                    pick_record(scene, records, scratch.placed, glm::vec2(x + 0.25f, y + 0.75f));
                d.shown_pixels += shown(x, y) >= 0;
                if (picked == shown(x, y))
                    continue;
                ++d.pixels;
                bool beside = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        beside = beside || shown(x + dx, y + dy) == picked;
                if (!beside && d.off_outline++ == 0)
                    d.first = "pixel " + std::to_string(x) + ", " + std::to_string(y) + " shows " +
                              std::to_string(shown(x, y)) + ", picked " + std::to_string(picked);
            }
        return d;
    }

    mesh_t mesh{}; // the triangles the bodies draw from
};

// A record at eye-space `eye`; the caller's list gives it its colour.
point_instance_t record(const view_t& v, glm::vec3 eye, float scale, float alpha = 1.0f) {
    return point_instance_t{at_eye(v, eye), scale, glm::vec4(0, 0, 0, alpha)};
}

// Record i gets colour i, so a pixel's colour names the record it shows.
std::vector<point_instance_t> coloured(std::vector<point_instance_t> records) {
    for (size_t i = 0; i < records.size(); ++i)
        records[i].color = glm::vec4(COLOURS[i], records[i].color.a);
    return records;
}

TEST_F(PickPicture, EveryPixelPicksThePointItShows) {
    const view_t far = view_from(INITIAL_CAMERA_DISTANCE);
    const view_t close = view_from(200.0f);
    struct scene_case_t {
        const char* name;
        view_t view;
        std::vector<point_instance_t> records;
        size_t meshes; // records the draw takes from the mesh
    };
    const std::vector<scene_case_t> cases = {
        {"sprites overlapping, the nearer drawn first and last",
         far,
         {record(far, {0, 0, -2600}, 2.0f), record(far, {30, 10, -2700}, 3.0f),
          record(far, {60, 0, -2500}, 1.0f), record(far, {-400, 150, -2720}, 1.0f, 0.0f),
          record(far, {-300, -150, -2720}, 0.0f), record(far, {40, -20, -2800}, 2.5f)},
         0},
        // A point faded out still takes the depth: it leaves the point drawn
        // before it in view and hides the parts of the one drawn after it.
        {"a faded point between two others",
         far,
         {record(far, {-30, 0, -2800}, 2.0f), record(far, {0, 0, -2600}, 2.0f, 0.0f),
          record(far, {30, 0, -2900}, 3.0f)},
         0},
        {"intersecting spheres",
         far,
         {record(far, {0, 0, -2720}, 4.0f), record(far, {50, 20, -2700}, 4.0f)},
         0},
        // Too large on screen for a sprite: a ray-cast quad.
        {"a large point drawn as a quad with sprites before and behind it",
         close,
         {record(close, {40, 30, -150}, 4.0f), record(close, {-10, -5, -120}, 0.2f),
          record(close, {60, 40, -400}, 1.0f), record(close, {-70, -40, -100}, 0.3f)},
         0},
        // Close to the eye, where the outline's facets stand pixels inside the
        // sphere's: the eye 100 from the centre, 82 degrees off the view axis,
        // and the outline 10 degrees left of the axis.
        {"the outline of a sphere drawn from the mesh close to the eye",
         close,
         {record(close, {-99.0f, 0.0f, -13.9f}, 4.75f), record(close, {-20, 10, -300}, 1.0f)},
         1},
        {"a point reaching past the near plane, seen from inside and out",
         close,
         {record(close, {0, 0, -5}, 1.0f), record(close, {30, 0, -60}, 0.5f)},
         1},
    };
    for (const scene_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const disagreement_t d = compare(c.view, coloured(c.records));
        EXPECT_EQ(scratch.sorted.mesh_count(), c.meshes);
        EXPECT_GT(d.shown_pixels, 100) << "the scene shows its points";
        EXPECT_EQ(d.off_outline, 0) << d.first;
        // Rounding may move an outline by a pixel here and there, not all round.
        EXPECT_LE(d.pixels, d.shown_pixels / 50 + 2) << "disagreeing pixels";
    }
}

} // namespace
