// read_file reads in text mode, which differs by platform: Windows turns
// CR LF into LF and ends the text at a Ctrl-Z, POSIX hands every byte over.
// The same cases run in both builds.
#include "file/read_file.h"
#include "shader/shader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

namespace {

struct line_ends_case_t {
    const char* name;
    std::string written;
    std::string read_on_windows;
    std::string read_on_posix;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const line_ends_case_t& line_ends_case, std::ostream* out) {
    *out << line_ends_case.name;
}

class LineEnds : public ::testing::TestWithParam<line_ends_case_t> {
  protected:
    void SetUp() override {
        path = std::string("line_ends_") + GetParam().name + ".txt";
        std::ofstream(path, std::ios::binary) << GetParam().written;
    }
    void TearDown() override { std::remove(path.c_str()); }
    std::string path;
};

TEST_P(LineEnds, FollowTheTextModeOfThePlatform) {
    std::string text = "left over";
    ASSERT_TRUE(read_file(text, path.c_str()));
#if defined(_WIN32)
    EXPECT_EQ(text, GetParam().read_on_windows);
#else
    EXPECT_EQ(text, GetParam().read_on_posix);
#endif
}

const line_ends_case_t LINE_ENDS_CASES[] = {
    {"crlf", "#version 430 core\r\nvoid main() {}\r\n", "#version 430 core\nvoid main() {}\n",
     "#version 430 core\r\nvoid main() {}\r\n"},
    {"lf_without_final_newline", "v 1 2 3\nf 1/1 2/2 3/3", "v 1 2 3\nf 1/1 2/2 3/3",
     "v 1 2 3\nf 1/1 2/2 3/3"},
    {"lone_cr", "a\rb\r", "a\rb\r", "a\rb\r"},
    {"mixed", "a\r\nb\nc\r\n", "a\nb\nc\n", "a\r\nb\nc\r\n"},
    {"ctrl_z", "a\nb\032c\n", "a\nb", "a\nb\032c\n"},
    {"empty", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Files, LineEnds, ::testing::ValuesIn(LINE_ENDS_CASES),
                         [](const ::testing::TestParamInfo<line_ends_case_t>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
