#include "body/body.h"

#include "body/mesh.h"
#include "gl_context.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Radius of the shipped sphere; scale 1/SPHERE_RADIUS gives a unit sphere.
constexpr float SPHERE_RADIUS = 20.0f;

// A record with every byte set, to show which fields a call writes.
body_t filled_body() {
    body_t body;
    std::memset(&body, 0x5A, sizeof body);
    return body;
}

bool same_bytes(const body_t& a, const body_t& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class Bodies : public GlContext {
  protected:
    // load_body's result, with what it printed.
    std::string load(body_t& body, const std::string& path) {
        ::testing::internal::CaptureStdout();
        loaded = load_body(body, path.c_str());
        fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    temp_dir_t dir;
    bool loaded = false;
};

TEST_F(Bodies, InitBodyBuildsTheSphereWithItsScaleAndColour) {
    body_t body = filled_body();
    ASSERT_TRUE(init_body(body, 2.0f, glm::vec4(1, 0, 0, 0.5f)));
    EXPECT_EQ(body.model, glm::mat4(1.0f));
    EXPECT_EQ(body.scale, 2.0f);
    EXPECT_EQ(body.color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(body.program, 0u);
    EXPECT_TRUE(glIsVertexArray(body.vao));
    EXPECT_TRUE(glIsBuffer(body.vbo));
    EXPECT_TRUE(glIsBuffer(body.ebo));
    EXPECT_EQ(body.mesh.vertex_float_count, 42 * 3);
    EXPECT_EQ(body.mesh.index_count, 80 * 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Bodies, InitBodyWithoutTheMeshFileReportsFailure) {
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    body_t body = filled_body();
    const body_t before = body;
    EXPECT_FALSE(init_body(body, 2.0f, glm::vec4(1)));
    EXPECT_TRUE(same_bytes(body, before));
}

TEST_F(Bodies, LoadBodyWritesTheWholeRecord) {
    body_t body = filled_body();
    EXPECT_EQ(load(body, "Icosphere.obj"), "");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(body.model, glm::mat4(1.0f));
    EXPECT_EQ(body.color, glm::vec4(0.0f));
    EXPECT_EQ(body.scale, 0.0f);
    EXPECT_EQ(body.program, 0u);
}

TEST_F(Bodies, BuffersHoldTheMeshAndTheVertexArrayRecordsThem) {
    body_t body{};
    ASSERT_TRUE(init_body(body, 1.0f, glm::vec4(1)));
    const mesh_t& mesh = body.mesh;

    std::vector<float> vertices(mesh.vertex_float_count);
    glBindBuffer(GL_ARRAY_BUFFER, body.vbo);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, vertices.size() * sizeof(float), vertices.data());
    EXPECT_EQ(vertices, std::vector<float>(mesh.vertices, mesh.vertices + mesh.vertex_float_count));

    glBindVertexArray(body.vao);
    GLint element_buffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element_buffer);
    EXPECT_EQ(static_cast<GLuint>(element_buffer), body.ebo);
    std::vector<int32_t> indices(mesh.index_count);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indices.size() * sizeof(int32_t),
                       indices.data());
    EXPECT_EQ(indices, std::vector<int32_t>(mesh.indices, mesh.indices + mesh.index_count));

    GLint enabled = 0, size = 0, type = 0, stride = 0, buffer = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    EXPECT_EQ(enabled, GL_TRUE);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(type, GL_FLOAT);
    EXPECT_EQ(stride, 12);
    EXPECT_EQ(static_cast<GLuint>(buffer), body.vbo);
}

TEST_F(Bodies, TwoBodiesShareTheMeshButNotTheirBuffers) {
    body_t first{};
    body_t second{};
    ASSERT_TRUE(init_body(first, 1.0f, glm::vec4(1)));
    ASSERT_TRUE(init_body(second, 1.0f, glm::vec4(1)));
    EXPECT_NE(first.vao, second.vao);
    EXPECT_NE(first.vbo, second.vbo);
    EXPECT_NE(first.ebo, second.ebo);
    EXPECT_EQ(first.mesh.vertices, second.mesh.vertices);
    EXPECT_EQ(first.mesh.indices, second.mesh.indices);
    EXPECT_EQ(mesh_cache.size(), 1u);
}

TEST_F(Bodies, MissingFileLeavesTheBodyUntouchedSilently) {
    body_t body = filled_body();
    const body_t before = body;
    EXPECT_EQ(load(body, (dir.path / "absent.obj").string()), "");
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(same_bytes(body, before));
}

TEST_F(Bodies, MeshWithoutFacesIsReportedOnEveryBuild) {
    const std::string path = dir.write("flat.obj", "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n");
    body_t body = filled_body();
    const body_t before = body;
    const std::string report =
        "Obj file appears incomplete or corrupted. Num verts 9. Num Faces 0.\n";
    EXPECT_EQ(load(body, path), report);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(load(body, path), report);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(same_bytes(body, before));
}

TEST_F(Bodies, MeshWithoutVerticesIsReported) {
    body_t body{};
    EXPECT_EQ(load(body, dir.write("empty.obj", "")),
              "Obj file appears incomplete or corrupted. Num verts 0. Num Faces 0.\n");
    EXPECT_FALSE(loaded);
}

// A body drawn with the shipped program, and a small framebuffer to draw in.
class DrawnBodies : public Bodies {
  protected:
    static constexpr int SIZE = 64;

    void SetUp() override {
        Bodies::SetUp();
        ASSERT_TRUE(link_program(program, "vertex.glsl", "fragment.glsl"));
        use_program(program);
        set_uniform(program, "camera_t",
                    glm::lookAt(glm::vec3(0, 0, 3), glm::vec3(0), glm::vec3(0, 1, 0)));
        set_uniform(program, "projection_t",
                    glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f));

        // Depth tested and unculled, as the live view draws.
        glGenRenderbuffers(2, buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, SIZE, SIZE);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, SIZE, SIZE);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  buffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glEnable(GL_DEPTH_TEST);
        glViewport(0, 0, SIZE, SIZE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    body_t body_at(const glm::vec3& position, float scale, const glm::vec4& color) {
        body_t body{};
        EXPECT_TRUE(init_body(body, scale, color));
        body.program = program;
        body.model = glm::translate(glm::mat4(1.0f), position);
        return body;
    }

    std::array<int, 4> pixel(int x, int y) const {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    GLuint program = 0;
    GLuint framebuffer = 0;
    GLuint buffers[2] = {}; // colour, depth
};

struct placement_case {
    glm::vec3 position;
    float scale;
};

void PrintTo(const placement_case& c, std::ostream* out) {
    *out << "scale " << c.scale << " at (" << c.position.x << ", " << c.position.y << ", "
         << c.position.z << ")";
}

class GlobalMatrix : public DrawnBodies, public ::testing::WithParamInterface<placement_case> {};

TEST_P(GlobalMatrix, IsTheModelScaledWithItsTranslationKept) {
    const placement_case c = GetParam();
    const body_t body = body_at(c.position, c.scale, glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    draw_body(body);

    glm::mat4 sent(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "global_t"), glm::value_ptr(sent));
    glm::mat4 expected(c.scale);
    expected[3] = glm::vec4(c.position, 1.0f);
    EXPECT_EQ(sent, expected);
    glm::vec4 color(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "color"), glm::value_ptr(color));
    EXPECT_EQ(color, body.color);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Placements, GlobalMatrix,
                         ::testing::Values(placement_case{glm::vec3(0), 1.0f},
                                           placement_case{glm::vec3(3, -4, 5), 2.5f},
                                           placement_case{glm::vec3(-7, 8, 0.5f), 0.0f}));

TEST_F(DrawnBodies, ColourThePixelsUnderThemOnly) {
    const glm::vec4 red(1, 0, 0, 1);
    const glm::vec4 blue(0, 0, 1, 1);
    // Two small spheres left and right of the centre.
    draw_body(body_at(glm::vec3(-0.6f, 0, 0), 0.3f / SPHERE_RADIUS, red));
    draw_body(body_at(glm::vec3(0.6f, 0, 0), 0.3f / SPHERE_RADIUS, blue));
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // At distance 3 and 45 degrees, 0.6 to the side is 0.6 / (3 tan 22.5)
    // of the half width: about 15 pixels from the centre.
    const std::array<int, 4> left = pixel(SIZE / 2 - 15, SIZE / 2);
    const std::array<int, 4> right = pixel(SIZE / 2 + 15, SIZE / 2);
    EXPECT_GT(left[0], 200);
    EXPECT_EQ(left[2], 0);
    EXPECT_GT(right[2], 200);
    EXPECT_EQ(right[0], 0);
    for (const std::array<int, 4>& empty :
         {pixel(SIZE / 2, SIZE / 2), pixel(0, 0), pixel(SIZE - 1, SIZE - 1)})
        EXPECT_EQ(empty, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(DrawnBodies, FacingSideShowsTheFullColourAndTheRimIsDarker) {
    const glm::vec4 color(0.2f, 0.6f, 1.0f, 0.5f);
    draw_body(body_at(glm::vec3(0), 1.0f / SPHERE_RADIUS, color));

    const std::array<int, 4> centre = pixel(SIZE / 2, SIZE / 2);
    EXPECT_NEAR(centre[0], 51, 3);
    EXPECT_NEAR(centre[1], 153, 3);
    EXPECT_NEAR(centre[2], 255, 3);
    EXPECT_NEAR(centre[3], 128, 1);

    // The unit sphere spans about 25 pixels from the centre; near its edge
    // the surface turns away from the eye.
    const std::array<int, 4> rim = pixel(SIZE / 2 + 22, SIZE / 2);
    EXPECT_LT(rim[1], centre[1] * 3 / 4);
    EXPECT_GT(rim[1], centre[1] / 5);
    EXPECT_NEAR(rim[3], 128, 1);
}

} // namespace
