/*
 * Checks that a mesh file becomes a drawable body and that points drawn from it look right. The
 * tests call load_body through a fixture that keeps both its outcome and its printed text, then
 * query OpenGL for the buffers and attribute layout or compare the record byte by byte. A second
 * fixture, built on the first, loads a shared body, links the mesh shaders and draws into an
 * offscreen framebuffer, where pixels are read back. The last test paints one scene by two routes
 * and requires identical pictures.
 */
#include "body/body.h"

#include "body/draw_points.h"
#include "body/mesh.h"
#include "file/read_file.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "support/gl_context.h"
#include "support/offscreen_framebuffer.h"
#include "support/output.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <regex>
#include <string>
#include <vector>

namespace {

// Radius of the shipped sphere; scale 1/SPHERE_RADIUS gives a unit sphere.
constexpr float SPHERE_RADIUS = 20.0f;

// A record with every byte set, to show whether a call writes it.
body_t filled_body() {
    // The fill is neither zero nor a likely handle, so even a call that only clears fields to 0
    // shows up in same_bytes.
    body_t body;
    std::memset(&body, 0x5A, sizeof body);
    return body;
}

// Compares raw memory, so a change to any field is caught without naming the fields here.
bool same_bytes(const body_t& a, const body_t& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string shipped_mesh() {
    std::string text;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void. After a failed read the caller still gets whatever text holds.
    EXPECT_TRUE(read_file(text, "Icosphere.obj"));
    return text;
}

class Bodies : public GlContext {
  protected:
    // load_body's result, with what it printed.
    std::string load(body_t& body, const std::string& path) {
        // The outcome goes into the loaded member, since the return value is the captured text.
        // Each call overwrites it, so check loaded before loading again. Any result other than
        // body_load_t::loaded counts as false.
        return printed_by([&] { loaded = load_body(body, path.c_str()) == body_load_t::loaded; });
    }

    scratch_dir_t dir;
    bool loaded = false;
    // Zeroed until something loads it: the test for drawing before loading relies on that, while
    // DrawnPoints fills it in SetUp.
    body_t point_body{}; // in the fixture's context
};

TEST_F(Bodies, HoldTheMeshInOneVertexArray) {
    body_t body = filled_body();
    EXPECT_EQ(load(body, "Icosphere.obj"), "");
    ASSERT_TRUE(loaded);
    mesh_t mesh{};
    ASSERT_TRUE(get_cached_mesh("Icosphere.obj", mesh));
    // An icosahedron's 20 faces split in four three times give 20 * 64 = 1280 triangles, with
    // three indices each.
    EXPECT_EQ(body.index_count, 1280 * 3);
    EXPECT_TRUE(glIsVertexArray(body.vao));

    // Reads the data back from the GL buffer and compares it with the cached mesh, so a wrong size
    // or offset in the upload would show.
    std::vector<float> vertices(mesh.vertex_float_count);
    glBindBuffer(GL_ARRAY_BUFFER, body.mesh_vbo);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, vertices.size() * sizeof(float), vertices.data());
    EXPECT_EQ(vertices, std::vector<float>(mesh.vertices, mesh.vertices + mesh.vertex_float_count));

    // The element buffer binding is part of the vertex array's state, so binding the array alone
    // must bring mesh_ebo back. The GL_ARRAY_BUFFER binding is not, which is why mesh_vbo was
    // bound by hand above.
    glBindVertexArray(body.vao);
    GLint element_buffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element_buffer);
    EXPECT_EQ(static_cast<GLuint>(element_buffer), body.mesh_ebo);
    std::vector<int32_t> indices(mesh.index_count);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indices.size() * sizeof(int32_t),
                       indices.data());
    EXPECT_EQ(indices, std::vector<int32_t>(mesh.indices, mesh.indices + mesh.index_count));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Expected layout of one vertex attribute. Stride and offset are in bytes; divisor 0 advances per
// vertex and 1 per instance.
struct attribute_case {
    GLuint index;
    GLint size;
    GLint stride;
    GLint offset;
    GLint divisor;
};

TEST_F(Bodies, ReadTheMeshPerVertexAndThePointRecordPerInstance) {
    body_t body{};
    ASSERT_EQ(load(body, "Icosphere.obj"), "");
    glBindVertexArray(body.vao);
    // A point record is 3 + 1 + 4 floats, so 32 bytes, with the scale at 12 and the colour at 16.
    // Reordering or padding point_instance_t would have to be matched here.
    const attribute_case attributes[] = {
        {0, 3, 12, 0, 0},  // the mesh's position
        {1, 3, 32, 0, 1},  // the point's position
        {2, 1, 32, 12, 1}, // its scale
        {3, 4, 32, 16, 1}, // its colour
    };
    for (const attribute_case& c : attributes) {
        // The divisor starts at -1 because 0 is a valid expected value; a query that wrote nothing
        // would otherwise pass for attribute 0.
        GLint enabled = 0, size = 0, type = 0, stride = 0, buffer = 0, divisor = -1;
        void* offset = nullptr;
        glGetVertexAttribiv(c.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(c.index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(c.index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(c.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(c.index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(c.index, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        glGetVertexAttribPointerv(c.index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(enabled, GL_TRUE) << c.index;
        EXPECT_EQ(size, c.size) << c.index;
        EXPECT_EQ(type, GL_FLOAT) << c.index;
        EXPECT_EQ(stride, c.stride) << c.index;
        EXPECT_EQ(reinterpret_cast<intptr_t>(offset), c.offset) << c.index;
        EXPECT_EQ(divisor, c.divisor) << c.index;
        // Only attribute 0 comes from the mesh buffer; the others read the body's own instance
        // buffer.
        EXPECT_EQ(static_cast<GLuint>(buffer), c.index == 0 ? body.mesh_vbo : body.instance_vbo)
            << c.index;
    }
}

TEST_F(Bodies, ReadTheMeshFileOncePerProcess) {
    // A copy in the scratch directory can be deleted between the loads, and its path has not been
    // loaded before.
    const std::string path = dir.write("sphere.obj", shipped_mesh());
    body_t first{}, second{};
    ASSERT_EQ(load(first, path), "");
    std::filesystem::remove(path);
    EXPECT_EQ(load(second, path), "");
    EXPECT_TRUE(loaded) << "the second load takes the parsed mesh, not the file";
    EXPECT_EQ(second.index_count, first.index_count);
    // Only the parsed mesh is shared: each body gets its own vertex array.
    EXPECT_NE(second.vao, first.vao);
}

TEST_F(Bodies, MissingFileLeavesTheBodyUntouchedSilently) {
    body_t body = filled_body();
    const body_t before = body;
    EXPECT_EQ(load(body, (dir.path / "absent.obj").string()), "");
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(same_bytes(body, before));
}

TEST_F(Bodies, MeshWithoutFacesIsReportedOnEveryLoad) {
    // The expected 9 counts floats, three vertices of three coordinates. The face line has bare
    // vertex indices and is expected to count as no face.
    const std::string path = dir.write("flat.obj", "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n");
    body_t body = filled_body();
    const body_t before = body;
    const std::string report =
        "Obj file appears incomplete or corrupted. Num verts 9. Num Faces 0.\n";
    EXPECT_EQ(load(body, path), report);
    EXPECT_FALSE(loaded);
    // The second load must fail and print the same report, so a rejected mesh may not be turned
    // into a silent failure or a success by caching.
    EXPECT_EQ(load(body, path), report);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(same_bytes(body, before));
}

// An existing but empty file is reported, unlike an absent one, which fails silently.
TEST_F(Bodies, MeshWithoutVerticesIsReported) {
    body_t body{};
    EXPECT_EQ(load(body, dir.write("empty.obj", "")),
              "Obj file appears incomplete or corrupted. Num verts 0. Num Faces 0.\n");
    EXPECT_FALSE(loaded);
}

// Both draw routes get a zeroed body with one point to draw, and must neither raise a GL error nor
// count the point as drawn.
TEST_F(Bodies, NothingIsDrawnBeforeTheBodyIsLoaded) {
    const std::vector<point_instance_t> points = {
        point_instance_t{glm::vec3(0, 0, -10), 1.0f, glm::vec4(1)}};
    const sprite_body_t sprites{};
    draw_scratch_t scratch;
    draw_mesh_instances(point_body, points);
    draw_point_instances(points,
                         frame_view_t{glm::mat4(1.0f), glm::mat4(1.0f), {64, 64}, 0, 0, 0, nullptr},
                         point_draw_t{point_body, sprites, scratch});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(scratch.sorted.drawn(), 0u);
}

// Points drawn from the mesh with the shipped mesh program into a small
// framebuffer, depth tested, blended and unculled as the live view draws.
class DrawnPoints : public Bodies {
  protected:
    static constexpr int SIZE = 128;
    // The eye sits on the z axis at 3, so +x is right in the picture and a larger z is nearer to
    // the viewer.
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 3), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f);

    // The base SetUp runs first because everything after it makes GL calls. A failed ASSERT here
    // makes gtest skip the test body, so tests can rely on the body, program and framebuffer being
    // ready.
    void SetUp() override {
        Bodies::SetUp();
        ASSERT_EQ(load_body(point_body, MESH_PATH), body_load_t::loaded);
        ASSERT_TRUE(link_program(program, "mesh_vertex.glsl", "mesh_fragment.glsl"));
        glUseProgram(program);
        set_uniform(program, "camera_t", view);
        set_uniform(program, "projection_t", projection);

        ASSERT_TRUE(bind_offscreen_framebuffer(SIZE, SIZE));
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Clearing to zero in all four channels lets a test recognise a pixel nothing was drawn
        // on.
        glClearColor(0, 0, 0, 0);
        clear();
    }

    static void clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    // Coordinates start at the bottom left, as in OpenGL. The channels are widened to int so that
    // they can be scaled and print as numbers.
    std::array<int, 4> pixel(int x, int y) const {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    std::vector<unsigned char> picture() const {
        // A row is 128 * 4 = 512 bytes, a multiple of the default pack alignment of 4, so
        // glReadPixels adds no padding between rows.
        std::vector<unsigned char> rgba(SIZE * SIZE * 4);
        glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    GLuint program = 0;
};

// Takes the radius in world units: 0.3 becomes a scale of 0.3 / 20 = 0.015.
point_instance_t unit_sphere(glm::vec3 at, float radius, glm::vec4 color) {
    return point_instance_t{at, radius / SPHERE_RADIUS, color};
}

TEST_F(DrawnPoints, ColourThePixelsUnderThemOnly) {
    // Two small spheres left and right of the centre.
    draw_mesh_instances(point_body,
                        {unit_sphere(glm::vec3(-0.6f, 0, 0), 0.3f, glm::vec4(1, 0, 0, 1)),
                         unit_sphere(glm::vec3(0.6f, 0, 0), 0.3f, glm::vec4(0, 0, 1, 1))});
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // At distance 3 and 45 degrees, 0.6 to the side is 0.6 / (3 tan 22.5)
    // of the half width: about 31 pixels from the centre.
    const std::array<int, 4> left = pixel(SIZE / 2 - 31, SIZE / 2);
    const std::array<int, 4> right = pixel(SIZE / 2 + 31, SIZE / 2);
    EXPECT_GT(left[0], 200);
    EXPECT_EQ(left[2], 0);
    EXPECT_GT(right[2], 200);
    EXPECT_EQ(right[0], 0);
    // Each sphere is roughly 15 pixels in radius around its centre 31 pixels out, so the middle
    // pixel lies in the gap between them.
    for (const std::array<int, 4>& empty :
         {pixel(SIZE / 2, SIZE / 2), pixel(0, 0), pixel(SIZE - 1, SIZE - 1)})
        EXPECT_EQ(empty, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(DrawnPoints, FacingSideShowsTheFullColourAndTheRimIsDarker) {
    glDisable(GL_BLEND); // the alpha is read back as written
    draw_mesh_instances(point_body,
                        {unit_sphere(glm::vec3(0), 1.0f, glm::vec4(0.2f, 0.6f, 1.0f, 0.5f))});

    const std::array<int, 4> centre = pixel(SIZE / 2, SIZE / 2);
    // The expected bytes are the colour times 255: 0.2 gives 51, 0.6 gives 153, 1.0 gives 255 and
    // the alpha of 0.5 about 128.
    EXPECT_NEAR(centre[0], 51, 3);
    EXPECT_NEAR(centre[1], 153, 3);
    EXPECT_NEAR(centre[2], 255, 3);
    EXPECT_NEAR(centre[3], 128, 1);

    // The unit sphere spans about 51 pixels from the centre; near its edge
    // the surface turns away from the eye.
    const std::array<int, 4> rim = pixel(SIZE / 2 + 46, SIZE / 2);
    // With a centre green of 153 the rim must fall between 30 and 114: clearly shaded, but not
    // black. The alpha must not be shaded at all.
    EXPECT_LT(rim[1], centre[1] * 3 / 4);
    EXPECT_GT(rim[1], centre[1] / 5);
    EXPECT_NEAR(rim[3], 128, 1);
}

// The shipped sphere vertex shader with its per-instance inputs turned into
// uniforms, so a draw per point can paint the same scene. The reference is
// derived from the shipped text rather than kept as a copy: whatever the
// shading does, both paths run the same lines and only the way a point's
// values arrive differs, which is what the comparison is about.
std::string per_point_vertex_shader() {
    std::string text;
    EXPECT_TRUE(read_file(text, "mesh_vertex.glsl"));
    // For example, "layout(location = 1) in vec3 point_position;" becomes "uniform vec3
    // point_position;". If a declaration is written differently the pattern matches nothing, and
    // the check below reports it instead of leaving an attribute in the reference shader.
    for (const char* name : {"vec3 point_position;", "float point_scale;", "vec4 point_color;"}) {
        const std::regex attribute(std::string("layout\\(location = [0-9]+\\) in ") + name);
        const std::string before = text;
        text = std::regex_replace(text, attribute, std::string("uniform ") + name);
        EXPECT_NE(text, before) << "mesh_vertex.glsl no longer takes " << name;
    }
    return text;
}

TEST_F(DrawnPoints, OneInstancedDrawPaintsWhatADrawPerPointPainted) {
    // Overlapping spheres in slot order: opaque and translucent, one behind
    // and one in front of the others, one faded out entirely (it still hides
    // what comes after it), scales from 0 to large, colours past 1.
    const std::vector<point_instance_t> scene = {
        unit_sphere(glm::vec3(0, 0, 0), 0.5f, glm::vec4(1, 0, 0, 1)),
        unit_sphere(glm::vec3(0.3f, 0.1f, 0.2f), 0.4f, glm::vec4(0, 1, 0, 0.5f)),
        unit_sphere(glm::vec3(-0.3f, -0.2f, -0.4f), 0.6f, glm::vec4(0.2f, 0.3f, 1, 0.25f)),
        unit_sphere(glm::vec3(-0.5f, 0.4f, 0.6f), 0.3f, glm::vec4(1, 1, 1, 0)),
        unit_sphere(glm::vec3(-0.5f, 0.4f, 0.0f), 0.5f, glm::vec4(1, 0.5f, 0, 1)),
        unit_sphere(glm::vec3(0.7f, -0.6f, 0), 0.0f, glm::vec4(1)),
        unit_sphere(glm::vec3(0.6f, -0.5f, -1.0f), 1.2f, glm::vec4(1.5f, 0.2f, 0.9f, 0.8f)),
        unit_sphere(glm::vec3(0.1f, 0.1f, 0.5f), 0.2f, glm::vec4(0, 1, 1, 0.9f)),
    };
    draw_mesh_instances(point_body, scene);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Copied to memory now, because the reference is painted into the same framebuffer.
    const std::vector<unsigned char> instanced = picture();

    std::string fragment;
    ASSERT_TRUE(read_file(fragment, "mesh_fragment.glsl"));
    GLuint per_point = 0;
    ASSERT_TRUE(link_program_source(per_point, per_point_vertex_shader(), fragment,
                                    "per-point vertex", "mesh_fragment.glsl"));
    glUseProgram(per_point);
    // Uniform values belong to a program, so those set in SetUp do not carry over to this one.
    set_uniform(per_point, "camera_t", view);
    set_uniform(per_point, "projection_t", projection);
    // Depth must be cleared along with colour, or the reference would be tested against the
    // spheres of the first picture.
    clear();
    glBindVertexArray(point_body.vao);
    for (const point_instance_t& point : scene) {
        set_uniform(per_point, "point_position", point.position);
        set_uniform(per_point, "point_scale", point.scale);
        set_uniform(per_point, "point_color", point.color);
        // The null pointer is a byte offset of 0 into the element buffer that the bound vertex
        // array holds.
        glDrawElements(GL_TRIANGLES, point_body.index_count, GL_UNSIGNED_INT, nullptr);
    }
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<unsigned char> reference = picture();

    // A pixel is lit if its red, green or blue is not zero, while differing compares all four
    // bytes exactly. At least a quarter of the picture, 4096 pixels, must be exceeded by lit, so
    // two blank pictures cannot pass as equal.
    size_t lit = 0, differing = 0;
    for (size_t i = 0; i < reference.size(); i += 4) {
        lit += reference[i] != 0 || reference[i + 1] != 0 || reference[i + 2] != 0;
        differing += std::memcmp(&reference[i], &instanced[i], 4) != 0;
    }
    EXPECT_GT(lit, size_t(SIZE * SIZE / 4)) << "the scene fills a good part of the picture";
    EXPECT_EQ(differing, 0u) << "of " << lit << " lit pixels";
}

} // namespace
