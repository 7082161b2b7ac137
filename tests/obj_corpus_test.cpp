// The OBJ fuzzer's seed corpus, and every input it ever crashed on, parsed
// in the normal suite with the fuzzer's own checks, so the sanitized runs
// watch them on every build.
#include "body/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> corpus_files() {
    std::vector<std::string> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(SKYVANE_SOURCE_DIR) / "fuzz" / "corpus"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class ObjCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(ObjCorpus, ParsesWithinItsArraysAndEveryIndexNamesAVertex) {
    const fs::path path = fs::path(SKYVANE_SOURCE_DIR) / "fuzz" / "corpus" / GetParam();
    mesh_t mesh{};
    ASSERT_TRUE(parse_obj(mesh, path.c_str()));
    EXPECT_EQ(mesh.vertex_float_count % 3, 0);
    EXPECT_EQ(mesh.index_count % 3, 0);
    const int32_t vertex_count = mesh.vertex_float_count / 3;
    for (int32_t i = 0; i < mesh.index_count; ++i) {
        EXPECT_GE(mesh.indices[i], 0) << "index " << i;
        EXPECT_LT(mesh.indices[i], vertex_count) << "index " << i;
    }
    // Every value is read, so AddressSanitizer sees a count past its array.
    volatile float sink = 0;
    for (int32_t i = 0; i < mesh.vertex_float_count; ++i)
        sink = mesh.vertices[i];
    (void)sink;
    release_mesh(mesh);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, ObjCorpus, ::testing::ValuesIn(corpus_files()), [](const auto& info) {
        std::string name = info.param.substr(0, info.param.find('.'));
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
