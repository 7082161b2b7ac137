// The CPU way draws the same spheres as the GL way: each scene drawn both
// ways and compared at every pixel, the CPU way's pictures the same however
// its records are ordered, and its picking the point the picture shows.
#include "support/picture_fixture.h"
#include "support/picture_scenes.h"

#include "body/mesh.h"
#include "body/pick.h"
#include "raster/cpu_raster.h"
#include "skyvane/render/asset_files.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace {

using namespace picture_scenes;

// The two ways round colours and depths each their own way: a pixel's
// colour may differ by this many steps of 255 where the shading rounds
// differently.
constexpr int COLOUR_STEPS = 2;
// Beyond that, pixels may differ only where the float arithmetic of the two
// ways can part: at a sphere's outline, where a pixel centre lies within
// rounding of the edge (a neighbour then shows what the other picture shows
// there, or the ray through it grazes a sphere within GRAZING of its
// squared radius), and at exact depth ties, where two surfaces fall on the same step
// of the 24-bit depth buffer (GL keeps the one drawn first, the CPU way the
// nearer before rounding). At most this share of the lit pixels differs at
// all.
constexpr double MOST_DIFFERING_SHARE = 0.002;
// Steps of the depth buffer two surfaces may lie apart and count as tied:
// the rounding of a depth into 24 bits.
constexpr uint32_t TIE_STEPS = 1;
// How near, as a share of the squared radius, a pixel's ray may pass by a
// sphere's outline for float rounding to put it inside or out: the squared
// distance of the ray from a centre some 2,500 units away is good to a few
// parts in 10^4 of a radius of 20.
constexpr float GRAZING = 1e-3f;

// The unit eye ray through pixel (x, y), from the bottom left.
glm::vec3 splat_ray(const splat_view_t& view, int x, int y) {
    const glm::vec3 q(view.column_ray[static_cast<size_t>(x)], view.row_ray[static_cast<size_t>(y)],
                      -1.0f);
    return q / std::sqrt(glm::dot(q, q));
}

// Whether the ray through pixel (x, y) passes within rounding of the outline
// of one of `points`: such a pixel may show that sphere on one way only.
bool grazes_an_outline(const splat_view_t& view, const std::vector<point_instance_t>& points, int x,
                       int y) {
    const glm::vec3 ray = splat_ray(view, x, y);
    for (const point_instance_t& p : points) {
        const glm::vec3 centre = glm::vec3(view.paths.view * glm::vec4(p.position, 1.0f));
        const float radius = view.paths.sphere_radius * std::fabs(p.scale);
        const glm::vec3 off_ray = centre - glm::dot(ray, centre) * ray;
        if (std::fabs(radius * radius - glm::dot(off_ray, off_ray)) <= GRAZING * radius * radius)
            return true;
    }
    return false;
}

// A picture's depth buffer, rows from the bottom, in steps of its 24 bits.
std::vector<uint32_t> read_depth() {
    std::vector<float> depth(static_cast<size_t>(WIDTH) * HEIGHT);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    std::vector<uint32_t> steps(depth.size());
    for (size_t i = 0; i < depth.size(); ++i)
        steps[i] = depth_step(depth[i]);
    return steps;
}

struct drawn_t {
    picture_t picture;
    std::vector<uint32_t> depth;
};

struct difference_t {
    int lit;         // pixels lit in either picture
    int differing;   // by more than COLOUR_STEPS
    int unexplained; // ... neither at an outline nor at a depth tie
    std::string first;
};

difference_t differences(const drawn_t& gl_drawn, const drawn_t& cpu_drawn,
                         const splat_view_t& view, const std::vector<point_instance_t>& points) {
    const picture_t& gl = gl_drawn.picture;
    const picture_t& cpu = cpu_drawn.picture;
    difference_t d{};
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            d.lit += gl.lit(x, y) || cpu.lit(x, y);
            if (largest_step(gl.at(x, y), cpu.at(x, y)) <= COLOUR_STEPS)
                continue;
            ++d.differing;
            bool beside = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= WIDTH || ny >= HEIGHT)
                        continue;
                    beside = beside || largest_step(gl.at(nx, ny), cpu.at(x, y)) <= COLOUR_STEPS ||
                             largest_step(cpu.at(nx, ny), gl.at(x, y)) <= COLOUR_STEPS;
                }
            const size_t i = static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x);
            const uint32_t a = gl_drawn.depth[i];
            const uint32_t b = cpu_drawn.depth[i];
            const bool tied = std::max(a, b) - std::min(a, b) <= TIE_STEPS;
            if (!beside && !tied && !grazes_an_outline(view, points, x, y) && d.unexplained++ == 0)
                d.first = "pixel " + std::to_string(x) + ", " + std::to_string(y);
        }
    return d;
}

class RasterPicture : public PictureContext {
  protected:
    void SetUp() override {
        PictureContext::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(load_composite(raster.composite));
        raster.way = raster_way_t::cpu;
    }

    picture_t draw_cpu(const view_t& v, const std::vector<point_instance_t>& points) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_frame_points(raster, points, frame_of(v), drawing());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return read_picture();
    }

    // Both ways' pictures with their depths.
    drawn_t drawn_on_gl(const view_t& v, const std::vector<point_instance_t>& points) {
        drawn_t drawn{draw_frame(v, points), {}};
        drawn.depth = read_depth();
        return drawn;
    }
    drawn_t drawn_on_cpu(const view_t& v, const std::vector<point_instance_t>& points) {
        drawn_t drawn{draw_cpu(v, points), {}};
        drawn.depth = read_depth();
        return drawn;
    }

    cpu_raster_t raster;
};

// Spheres from 1 to 40 pixels across, scattered through the view.
std::vector<point_instance_t> every_size() {
    const glm::vec3 centre = -initial_camera_offset();
    return random_points(500, centre, 1500.0f, 0.1f, 3.8f, 11);
}

// Many points too small for the culling to matter, most splatted.
std::vector<point_instance_t> small_cloud() {
    const glm::vec3 centre = -initial_camera_offset();
    return random_points(20000, centre, 1500.0f, 0.05f, 0.6f, 12);
}

// Good points among values that are not finite, huge or zero, and points
// behind the eye, on the near plane and just in front of it.
std::vector<point_instance_t> bad_input(const view_t& v) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<point_instance_t> points = small_cloud();
    points.resize(2000);
    // Colours out of range or not finite: the window clamps them, and
    // stores a NaN as 0.
    const float channels[] = {nan, inf, -inf, 2.0f, -1.0f};
    for (size_t i = 0; i < std::size(channels); ++i)
        points[i].color = glm::vec4(channels[i], 0.5f, channels[i], 1.0f);
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    for (const glm::vec3 position :
         {glm::vec3(nan, 0, 0), glm::vec3(inf, 0, 0), glm::vec3(0, -inf, 0), glm::vec3(1e38f),
          glm::vec3(-1e38f, 1e38f, 0), glm::vec3(0.0f)})
        for (const float scale : {1.0f, 0.0f, nan, inf, -2.0f, 1e30f})
            points.push_back(point_instance_t{position, scale, grey});
    for (const float depth : {50.0f, 0.0f, -0.1f, -0.1f - 1e-6f, -0.2f, -2.0f, -20.5f})
        for (const float scale : {0.001f, 0.01f, 1.0f})
            points.push_back(point_instance_t{at_eye(v, glm::vec3(3.0f, -2.0f, depth)), scale,
                                              glm::vec4(0.9f, 0.4f, 0.2f, 1.0f)});
    return points;
}

// A wall of small overlapping spheres near the eye over the left half of
// the view, in front of a far cloud that spans the whole view: batches of
// the cloud behind the wall's edge show in part, and only those wholly
// behind it may be left out whole.
std::vector<point_instance_t> wall_before_a_far_cloud(const view_t& v) {
    std::vector<point_instance_t> points;
    const glm::vec4 grey(0.6f, 0.6f, 0.6f, 1.0f);
    // 3 units apart at 800 from the eye, about 2.7 pixels; 5 units across.
    for (float y = -340.0f; y <= 340.0f; y += 3.0f)
        for (float x = -470.0f; x <= 10.0f; x += 3.0f)
            points.push_back(point_instance_t{at_eye(v, glm::vec3(x, y, -800.0f)), 0.25f, grey});
    numbers_t n{21};
    for (int i = 0; i < 20000; ++i) {
        const float z = -1500.0f - 1000.0f * n.next();
        const glm::vec3 at((n.next() - 0.5f) * 1.1f * z, (n.next() - 0.5f) * 0.8f * z, z);
        points.push_back(point_instance_t{at_eye(v, at), 0.3f + 0.4f * n.next(), colour(n)});
    }
    return points;
}

TEST_F(RasterPicture, EveryPixelIsTheGlWaysButWhereRoundingParts) {
    std::vector<scene_t> all = scenes();
    all.push_back({"points from 1 to 40 pixels across", initial_view(), every_size(), false});
    all.push_back({"a cloud of small points", initial_view(), small_cloud(), false});
    all.push_back(
        {"bad input among good points", initial_view(), bad_input(initial_view()), false});
    all.push_back({"a wall before a far cloud", initial_view(),
                   wall_before_a_far_cloud(initial_view()), true});
    // The first frame splats in the records' own order; once the spatial
    // order is sorted, batches are tight and whole ones lie inside the view
    // or behind nearer splats.
    uint64_t version = 0;
    for (const scene_t& scene : all)
        for (const bool sorted : {false, true}) {
            SCOPED_TRACE(scene.name + (sorted ? ", sorted" : ", in record order"));
            const drawn_t on_gl = drawn_on_gl(scene.view, scene.points);
            raster.spatial.records_version = sorted ? ++version : 0;
            for (int frame = 0;
                 sorted && frame < 32 && !order_to_lay_out(raster.spatial, scene.points.size());
                 ++frame)
                draw_cpu(scene.view, scene.points);
            const drawn_t on_cpu = drawn_on_cpu(scene.view, scene.points);
            const difference_t d = differences(on_gl, on_cpu, raster.view, scene.points);
            EXPECT_GT(d.lit, 0) << "the scene shows something";
            EXPECT_EQ(d.unexplained, 0) << d.first;
            EXPECT_LE(d.differing, MOST_DIFFERING_SHARE * d.lit)
                << d.differing << " of " << d.lit << " lit pixels differ";
        }
}

// The small points of these scenes are splatted: the comparison above
// compares the two ways, not GL with itself.
TEST_F(RasterPicture, SmallOpaquePointsAreSplattedAndTheRestGoToGl) {
    const view_t v = initial_view();
    std::vector<point_instance_t> points = small_cloud();
    points[0].color.a = 0.5f;
    points[1].scale = 30.0f;
    draw_cpu(v, points);
    EXPECT_GT(raster.splat.splatted, points.size() / 2);
    ASSERT_EQ(raster.gl_records.size(), 2u);
    EXPECT_EQ(raster.gl_records[0], 0u);
    EXPECT_EQ(raster.gl_records[1], 1u);
}

// By frame, a frame of fewer records than the CPU way pays for draws on the
// GL way, a picture of the GL way's own, and picking then finds what GL drew.
TEST_F(RasterPicture, ByFrameFewRecordsGoToGlAndManyAreSplatted) {
    const view_t v = initial_view();
    const std::vector<point_instance_t> cloud = small_cloud();
    ASSERT_GE(cloud.size(), CPU_WAY_FROM_RECORDS);
    const struct {
        size_t records;
        bool splatted;
    } cases[] = {{CPU_WAY_FROM_RECORDS - 1, false}, {CPU_WAY_FROM_RECORDS, true}};
    raster.way = raster_way_t::by_frame;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        const std::vector<point_instance_t> points(cloud.begin(), cloud.begin() + c.records);
        const picture_t drawn = draw_cpu(v, points);
        EXPECT_EQ(raster.splat_drawn, c.splatted);
        if (c.splatted)
            continue;
        EXPECT_EQ(drawn.bytes, draw_frame(v, points).bytes);
        mesh_t mesh{};
        ASSERT_TRUE(get_cached_mesh(MESH_PATH, mesh));
        const pick_scene_t scene = drawn_scene(frame_of(v), scratch.view, mesh);
        const glm::ivec2 pixel = window_pixel(v, points[0].position);
        const glm::vec2 cursor(pixel.x + 0.5f, HEIGHT - pixel.y - 0.5f);
        const int32_t on_gl = pick_record(scene, points, scratch.placed, cursor);
        EXPECT_GE(on_gl, 0) << "a point shows there";
        EXPECT_EQ(pick_drawn_record(raster, scene, points, scratch.placed, cursor), on_gl);
    }
}

// Where two spheres meet at exactly the same depth, the one of the lower
// record shows, as GL's depth test keeps the first drawn; the spatial order
// the splat goes in, sorted after a few frames, changes no pixel.
TEST_F(RasterPicture, TiesGoToTheLowerRecordWhateverTheOrder) {
    const view_t v = initial_view();
    // In front of the cloud.
    const glm::vec3 at = at_eye(v, glm::vec3(0.0f, 0.0f, -1500.0f));
    for (const bool red_first : {true, false}) {
        SCOPED_TRACE(red_first ? "red first" : "green first");
        std::vector<point_instance_t> points = small_cloud();
        const point_instance_t red{at, 0.5f, glm::vec4(1, 0, 0, 1)};
        const point_instance_t green{at, 0.5f, glm::vec4(0, 1, 0, 1)};
        points.insert(points.begin(), red_first ? red : green);
        points.insert(points.begin() + 1, red_first ? green : red);
        const picture_t first = draw_cpu(v, points);
        for (int frame = 0; frame < 6; ++frame)
            draw_cpu(v, points);
        const picture_t sorted = draw_cpu(v, points);
        EXPECT_EQ(first.bytes, sorted.bytes);
        const glm::ivec2 pixel = window_pixel(v, at);
        const rgba_t shown = sorted.at(pixel.x, pixel.y);
        if (red_first)
            EXPECT_TRUE(shown.r > 0 && shown.g == 0) << shown.r << " " << shown.g;
        else
            EXPECT_TRUE(shown.g > 0 && shown.r == 0) << shown.r << " " << shown.g;
        const rgba_t on_gl = draw_frame(v, points).at(pixel.x, pixel.y);
        EXPECT_LE(largest_step(on_gl, shown), COLOUR_STEPS);
    }
}

// Picked at every other pixel, the CPU way finds the record the GL way's
// picking finds in the same scene, splatted points and GL's alike, but along
// outlines.
TEST_F(RasterPicture, PickingFindsWhatThePictureShows) {
    const view_t v = initial_view();
    std::vector<point_instance_t> points =
        random_points(300, -initial_camera_offset(), 900.0f, 0.2f, 2.5f, 13);
    for (size_t i = 0; i < points.size(); i += 7)
        points[i].color.a = 0.6f;
    points.push_back(point_instance_t{-initial_camera_offset(), 9.0f, glm::vec4(1, 1, 1, 1)});
    mesh_t mesh{};
    ASSERT_TRUE(get_cached_mesh(MESH_PATH, mesh));
    // The GL way's picking reads what its own draw decided.
    draw_frame(v, points);
    const pick_scene_t scene = drawn_scene(frame_of(v), scratch.view, mesh);
    const std::vector<placed_point_t> placed_on_gl = scratch.placed;
    int picked = 0;
    int apart = 0;
    int off_outline = 0;
    std::vector<int32_t> on_gl(static_cast<size_t>(WIDTH) * HEIGHT, -1);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            on_gl[static_cast<size_t>(y) * WIDTH + x] =
                pick_record(scene, points, placed_on_gl, glm::vec2(x + 0.5f, y + 0.5f));
    draw_cpu(v, points);
    for (int y = 1; y + 1 < HEIGHT; y += 2)
        for (int x = 1; x + 1 < WIDTH; x += 2) {
            const int32_t record = pick_drawn_record(raster, scene, points, scratch.placed,
                                                     glm::vec2(x + 0.5f, y + 0.5f));
            picked += record >= 0;
            if (record == on_gl[static_cast<size_t>(y) * WIDTH + x])
                continue;
            ++apart;
            bool beside = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    beside =
                        beside || on_gl[static_cast<size_t>(y + dy) * WIDTH + x + dx] == record;
            off_outline += !beside;
        }
    EXPECT_GT(picked, 1000);
    EXPECT_EQ(off_outline, 0);
    EXPECT_LE(apart, picked / 50);
}

// Records at rest laid out in the spatial order, translucent and large ones
// among them, draw the picture they drew when read through the order, and
// the pixels pick the same records, now at their places in the layout. Only
// where two spheres meet at the same depth step may the other one show,
// since the lower record wins a tie.
TEST_F(RasterPicture, RecordsLaidOutInTheSpatialOrderDrawAndPickAsBefore) {
    const view_t v = initial_view();
    std::vector<point_instance_t> points = small_cloud();
    const std::vector<point_instance_t> sizes = every_size();
    points.insert(points.end(), sizes.begin(), sizes.end());
    for (size_t i = 0; i < points.size(); i += 97)
        points[i].color.a = 0.6f;
    raster.spatial.records_version = 5;
    for (int frame = 0; frame < 32 && !order_to_lay_out(raster.spatial, points.size()); ++frame)
        draw_cpu(v, points);
    ASSERT_TRUE(order_to_lay_out(raster.spatial, points.size()));
    mesh_t mesh{};
    ASSERT_TRUE(get_cached_mesh(MESH_PATH, mesh));
    const auto picks = [&](const std::vector<point_instance_t>& records) {
        const pick_scene_t scene = drawn_scene(frame_of(v), scratch.view, mesh);
        std::vector<int32_t> picked;
        for (int y = 0; y < HEIGHT; y += 3)
            for (int x = 0; x < WIDTH; x += 3)
                picked.push_back(pick_drawn_record(raster, scene, records, scratch.placed,
                                                   glm::vec2(x + 0.5f, y + 0.5f)));
        return picked;
    };
    const drawn_t through_order = drawn_on_cpu(v, points);
    const std::vector<int32_t> picked_through_order = picks(points);
    ASSERT_FALSE(records_in_order(raster.spatial));

    std::vector<point_instance_t> laid_out;
    lay_out_in_order(raster.spatial.order, points, laid_out, scratch.pool);
    note_laid_out(raster.spatial, true);
    const std::vector<uint32_t> order = raster.spatial.order;
    const drawn_t in_order = drawn_on_cpu(v, laid_out);
    ASSERT_TRUE(records_in_order(raster.spatial));
    EXPECT_FALSE(raster.gl_points.empty()) << "the translucent points went to GL";
    // GL blends them in the order they were walked in, as before the layout.
    for (size_t i = 1; i < raster.gl_records.size(); ++i)
        EXPECT_LT(order[raster.gl_records[i - 1]], order[raster.gl_records[i]]) << i;
    EXPECT_EQ(in_order.depth, through_order.depth);
    int lit = 0;
    int recoloured = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            lit += through_order.picture.lit(x, y);
            recoloured += largest_step(through_order.picture.at(x, y), in_order.picture.at(x, y)) >
                          COLOUR_STEPS;
        }
    EXPECT_GT(lit, 10000);
    EXPECT_LE(recoloured, lit / 100) << "pixels of another colour";
    const std::vector<int32_t> picked_in_order = picks(laid_out);
    ASSERT_EQ(picked_in_order.size(), picked_through_order.size());
    int picked = 0;
    int other = 0;
    for (size_t i = 0; i < picked_in_order.size(); ++i) {
        const int32_t record = picked_in_order[i];
        picked += record >= 0;
        other += (record < 0 ? -1 : static_cast<int32_t>(order[static_cast<size_t>(record)])) !=
                 picked_through_order[i];
    }
    EXPECT_GT(picked, 1000);
    EXPECT_LE(other, picked / 50) << "pixels that pick another record";
}
} // namespace
