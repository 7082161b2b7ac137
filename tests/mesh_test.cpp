/*
 * Parses small OBJ texts from a scratch directory and compares the whole float and index arrays
 * with expected ones, then measures the shipped sphere and checks the cache kept by path. The
 * parsing tests own their arrays and give them back with release_mesh after the last read. The
 * cache tests do not, because repeated calls of get_cached_mesh for one path return the same
 * pointers.
 */
#include "body/mesh.h"
#include "camera/camera.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace {

// The text counts vertices from 1 but the expected indices count from 0: "f 3/1/1 1/2/2 2/3/3"
// gives {2, 0, 1}. Vertices are flat x, y, z floats.
struct obj_case {
    const char* name;
    std::string text;
    std::vector<float> vertices;
    std::vector<int32_t> indices;
};

void PrintTo(const obj_case& c, std::ostream* out) {
    *out << c.name;
}

// Three vertices that faces can name.
const std::string CORNERS = "v 1 2 3\nv 4 5 6\nv 7 8 9\n";
const std::vector<float> CORNER_FLOATS = {1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<int32_t> TRIANGLE = {0, 1, 2};

// A face may come before its vertices, as in LastVertexWithoutLineEnd, so its indices have to be
// checked against the vertex count of the whole file. Only references with a slash count: "f 1/1 2
// 3/3" has two and is dropped, while the next face still gives {2, 1, 0}. 99999999999 does not fit
// in int32_t and must not wrap into a usable index.
std::vector<obj_case> obj_cases() {
    return {
        {"LineFeeds", CORNERS + "f 1//1 2//2 3//3\n", CORNER_FLOATS, TRIANGLE},
        {"CarriageReturnLineFeeds", "v 1 2 3\r\nv 4 5 6\r\nv 7 8 9\r\nf 1//1 2//2 3//3\r\n",
         CORNER_FLOATS, TRIANGLE},
        {"LoneCarriageReturns", "v 1 2 3\rv 4 5 6\rv 7 8 9\rf 1//1 2//2 3//3\r", CORNER_FLOATS,
         TRIANGLE},
        {"LastFaceWithoutLineEnd", CORNERS + "f 1//1 2//2 3//3", CORNER_FLOATS, TRIANGLE},
        {"LastVertexWithoutLineEnd", "f 1//1 2//2 3//3\nv 1 2 3\nv 4 5 6\nv 7 8 9", CORNER_FLOATS,
         TRIANGLE},
        {"SlashlessFacesGiveNoIndices", CORNERS + "f 1 2 3\n", CORNER_FLOATS, {}},
        {"VertexNormalForm", CORNERS + "f 1//4 2//5 3//6\n", CORNER_FLOATS, TRIANGLE},
        {"VertexTextureForm", CORNERS + "f 1/7 2/8 3/9\n", CORNER_FLOATS, TRIANGLE},
        {"VertexTextureNormalForm", CORNERS + "f 3/1/1 1/2/2 2/3/3\n", CORNER_FLOATS, {2, 0, 1}},
        {"TabsBetweenNumbers", "v 1\t2\t3\n", {1, 2, 3}, {}},
        {"TabAfterTheLetterStartsNoVertex", "v\t9 9 9\n" + CORNERS, CORNER_FLOATS, {}},
        {"NormalAndTextureLinesIgnored", "vn 0 0 1\nvt 0.5 0.5\n" + CORNERS + "f 1/1 2/2 3/3\n",
         CORNER_FLOATS, TRIANGLE},
        {"OtherLinesIgnored", "o Sphere\ng group\ns off\nusemtl m\n" + CORNERS, CORNER_FLOATS, {}},
        {"FileStartingWithAVertex", "v 5 6 7\n", {5, 6, 7}, {}},
        {"SignsFractionsAndExponents", "v +1.5 -2.25 1e2\n", {1.5f, -2.25f, 100}, {}},
        {"EmptyFile", "", {}, {}},
        // Records beyond the subset keep to their room.
        {"FourthCoordinateDropped", "v 1 2 3 4\nv 5 6 7 8\n", {1, 2, 3, 5, 6, 7}, {}},
        {"PolygonKeepsItsFirstTriangle",
         CORNERS + "v 0 0 0\nf 1/1 2/2 3/3 4/4\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0},
         TRIANGLE},
        {"DoubledBlanks", "v 1  2   3\nv 4 5 6\nv 7 8 9\nf 1//1  2//2   3//3\n", CORNER_FLOATS,
         TRIANGLE},
        {"TrailingBlanks", "v 1 2 3 \t\nv 4 5 6\nv 7 8 9\nf 1//1 2//2 3//3 \n", CORNER_FLOATS,
         TRIANGLE},
        {"TrailingComment", "v 1 2 3 # corner\nv 4 5 6\nv 7 8 9\n", CORNER_FLOATS, {}},
        {"MissingCoordinatesAreZero", "v 1 2\nv \n", {1, 2, 0, 0, 0, 0}, {}},
        {"PairsInsideALineStartNothing",
         "# a v 9 9 9 and f 1/1 2/2 3/3\n" + CORNERS,
         CORNER_FLOATS,
         {}},
        // Faces that name no vertex of the file are dropped, the rest kept.
        {"IndexZeroDropsTheFace", CORNERS + "f 0/1 1/1 2/1\nf 1/1 2/1 3/1\n", CORNER_FLOATS,
         TRIANGLE},
        {"NegativeIndexDropsTheFace", CORNERS + "f 1/1 -1/1 2/1\nf 1/1 2/1 3/1\n", CORNER_FLOATS,
         TRIANGLE},
        {"IndexPastTheLastVertexDropsTheFace", CORNERS + "f 1/1 2/1 4/1\nf 1/1 2/1 3/1\n",
         CORNER_FLOATS, TRIANGLE},
        {"HugeIndexDropsTheFace", CORNERS + "f 1/1 99999999999/1 2/1\nf 1/1 2/1 3/1\n",
         CORNER_FLOATS, TRIANGLE},
        {"FaceWithTwoReferencesDropped",
         CORNERS + "f 1/1 2/2\nf 1/1 2 3/3\nf 3/3 2/2 1/1\n",
         CORNER_FLOATS,
         {2, 1, 0}},
    };
}

// Each test gets a new fixture object and so its own scratch_dir_t, which lets all cases share the
// name case.obj.
class ParseObj : public ::testing::TestWithParam<obj_case> {
  protected:
    scratch_dir_t dir;
};

TEST_P(ParseObj, GivesTheExpectedMesh) {
    const obj_case& c = GetParam();
    mesh_t mesh{};
    ASSERT_TRUE(parse_obj(mesh, dir.write("case.obj", c.text).c_str()));
    // Copying into vectors compares lengths and values together. With both counts at 0, as for
    // EmptyFile, the ranges are empty even if the pointers are null.
    const std::vector<float> vertices(mesh.vertices, mesh.vertices + mesh.vertex_float_count);
    const std::vector<int32_t> indices(mesh.indices, mesh.indices + mesh.index_count);
    EXPECT_EQ(vertices, c.vertices);
    EXPECT_EQ(indices, c.indices);
    // A failed EXPECT_EQ does not leave the test, so the arrays are released after a mismatch too.
    release_mesh(mesh);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseObj, ::testing::ValuesIn(obj_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseObjFile, MissingFileLeavesTheMeshUntouched) {
    float vertex = 1;
    int32_t index = 2;
    // Four distinct values make a cleared or swapped field show. The pointers name local
    // variables, so this mesh must not reach release_mesh.
    mesh_t mesh{&vertex, 3, &index, 4};
    EXPECT_FALSE(parse_obj(mesh, "no-such-file.obj"));
    EXPECT_EQ(mesh.vertices, &vertex);
    EXPECT_EQ(mesh.vertex_float_count, 3);
    EXPECT_EQ(mesh.indices, &index);
    EXPECT_EQ(mesh.index_count, 4);
}

// The file name is relative, so the test has to run in the directory that holds the mesh. The
// counts fit a closed surface: 2 * 642 - 4 = 1280 triangles.
TEST(ParseObjFile, ShippedSphereHas1280TrianglesOnASphere) {
    mesh_t mesh{};
    ASSERT_TRUE(parse_obj(mesh, "Icosphere.obj"));
    EXPECT_EQ(mesh.vertex_float_count, 642 * 3);
    EXPECT_EQ(mesh.index_count, 1280 * 3);
    const float radius = glm::length(glm::make_vec3(mesh.vertices));
    for (int32_t i = 0; i < mesh.vertex_float_count; i += 3)
        EXPECT_NEAR(glm::length(glm::make_vec3(mesh.vertices + i)), radius, 1e-3f);
    // Every triangle turns its front (counter-clockwise) side outwards; the
    // flattest one bounds how narrow the sphere can look.
    float inner_radius = radius;
    for (int32_t i = 0; i < mesh.index_count; i += 3) {
        const glm::vec3 a = glm::make_vec3(mesh.vertices + 3 * mesh.indices[i]);
        const glm::vec3 b = glm::make_vec3(mesh.vertices + 3 * mesh.indices[i + 1]);
        const glm::vec3 c = glm::make_vec3(mesh.vertices + 3 * mesh.indices[i + 2]);
        // The signed distance from the origin to the triangle's plane, positive when the
        // counter-clockwise side faces away from the origin. For a = (1, 0, 0), b = (0, 1, 0), c =
        // (0, 0, 1) the normal is (1, 1, 1) / sqrt(3) and the distance about 0.577; swapping b and
        // c gives -0.577.
        const float plane_distance = glm::dot(glm::normalize(glm::cross(b - a, c - a)), a);
        EXPECT_GT(plane_distance, 0.0f) << "triangle " << i / 3;
        inner_radius = std::min(inner_radius, plane_distance);
    }
    EXPECT_FLOAT_EQ(mesh_radius(mesh), radius);
    release_mesh(mesh);
    // Where a point too large for a sprite (253 pixels across) hands over to
    // the mesh, the flattest triangle lies at most 0.6 pixels inside.
    EXPECT_GT(inner_radius, radius * (1.0f - 0.6f / 126.5f));

    // A scale-1 point at the orbit centre of the initial 800x600 view spans
    // 8 to 12 pixels whichever way it is turned.
    const float pixels_per_unit = 600.0f / (2.0f * INITIAL_CAMERA_DISTANCE *
                                            std::tan(glm::radians(PROJECTION_FOV_DEGREES) / 2.0f));
    // The lower bound uses the inner radius, since no outline can be narrower than the sphere that
    // fits inside all the triangle planes; the upper bound uses the vertices' radius, which no
    // outline exceeds.
    EXPECT_GE(2.0f * inner_radius * pixels_per_unit, 8.0f);
    EXPECT_LE(2.0f * radius * pixels_per_unit, 12.0f);
}

// The fixture does not empty mesh_cache, so entries outlive their test. Each test uses a file name
// of its own, which keeps its key apart from the others.
class MeshCache : public ::testing::Test {
  protected:
    scratch_dir_t dir;
};

TEST_F(MeshCache, ReadsAFileOnceEvenAfterItChangesOrGoes) {
    const std::string path = dir.write("cached.obj", CORNERS + "f 1/1 2/2 3/3\n");
    mesh_t first{};
    ASSERT_TRUE(get_cached_mesh(path.c_str(), first));
    EXPECT_EQ(first.vertex_float_count, 9);
    EXPECT_EQ(first.index_count, 3);

    // A second read would now give 3 floats and no indices, and after the removal below it would
    // fail outright.
    dir.write("cached.obj", "v 0 0 0\n");
    mesh_t changed{};
    ASSERT_TRUE(get_cached_mesh(path.c_str(), changed));
    std::filesystem::remove(path);
    mesh_t removed{};
    ASSERT_TRUE(get_cached_mesh(path.c_str(), removed));

    // Equal pointers, not just equal contents, show that later calls share the first call's
    // arrays.
    for (const mesh_t& later : {changed, removed}) {
        EXPECT_EQ(later.vertices, first.vertices);
        EXPECT_EQ(later.vertex_float_count, first.vertex_float_count);
        EXPECT_EQ(later.indices, first.indices);
        EXPECT_EQ(later.index_count, first.index_count);
    }
    EXPECT_EQ(first.vertices[8], 9.0f);
}

TEST_F(MeshCache, MissingFileIsNotCachedAndTriedAgain) {
    const std::string path = (dir.path / "late.obj").string();
    mesh_t mesh{};
    EXPECT_FALSE(get_cached_mesh(path.c_str(), mesh));
    // A remembered failure would hide a file that arrives later, so a failed read must leave no
    // entry under the path.
    EXPECT_EQ(mesh_cache.count(path), 0u);

    dir.write("late.obj", CORNERS + "f 1/1 2/2 3/3\n");
    ASSERT_TRUE(get_cached_mesh(path.c_str(), mesh));
    EXPECT_EQ(mesh.index_count, 3);
}

TEST_F(MeshCache, MeshWithoutIndicesStaysCached) {
    const std::string path = dir.write("flat.obj", CORNERS + "f 1 2 3\n");
    mesh_t mesh{};
    ASSERT_TRUE(get_cached_mesh(path.c_str(), mesh));
    EXPECT_EQ(mesh.index_count, 0);

    // The new text has slashes and would give 3 indices if it were read. A count of 0 is a valid
    // cached result and must not be taken for a missing entry.
    dir.write("flat.obj", CORNERS + "f 1/1 2/2 3/3\n");
    ASSERT_TRUE(get_cached_mesh(path.c_str(), mesh));
    EXPECT_EQ(mesh.vertex_float_count, 9);
    EXPECT_EQ(mesh.index_count, 0);
}

} // namespace
