// The block of lines printed for a GL debug message.
#include "skyvane/render/debug_report.h"
#include "support/output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands made-up GL debug messages straight to gl_debug_report and checks the text that comes out.
// The helper here captures what one message prints, and the tests compare that with an exact
// block, with nothing at all, or with one line inside it.
std::string report(GLenum source, GLenum type, GLuint id, GLenum severity, const char* text) {
    return printed_by([&] { gl_debug_report(source, type, id, severity, -1, text, nullptr); });
}

struct name_case {
    GLenum source;
    GLenum type;
    GLenum severity;
    const char* names; // the Source, Type and Severity names, '|'-separated
};

class DebugReportNames : public ::testing::TestWithParam<name_case> {};

TEST_P(DebugReportNames, PrintsALabelledBlock) {
    const name_case c = GetParam();
    const std::string names = c.names;
    const size_t first = names.find('|');
    const size_t second = names.find('|', first + 1);
    // Cuts the names at their two bars: "API|Error|High" has them at 3 and 9, which gives API,
    // Error and High. "||" has them at 0 and 1, so all three names are empty and each label still
    // ends in its space.
    const std::string expected = "Message: something happened\nSource: " + names.substr(0, first) +
                                 "\nType: " + names.substr(first + 1, second - first - 1) +
                                 "\nID: 1282\nSeverity: " + names.substr(second + 1) + "\n\n";
    EXPECT_EQ(report(c.source, c.type, 1282, c.severity, "something happened"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DebugReportNames,
    ::testing::Values(name_case{GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH,
                                "API|Error|High"},
                      // Values outside the tables leave the label alone on its line.
                      name_case{0x1234, 0x5678, 0x9ABC, "||"}));

// The id alone silences the message: the same source, type and severity print a whole block in the
// table above.
TEST(DebugReport, TheNoisyIdPrintsNothing) {
    EXPECT_EQ(report(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, 131185, GL_DEBUG_SEVERITY_HIGH,
                     "buffer detailed info"),
              "");
}

TEST(DebugReport, IdsAboveTheSignedRangePrintNegative) {
    const std::string printed =
        report(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, 0x80000001u, GL_DEBUG_SEVERITY_LOW, "x");
    // 0x80000001 is 2147483649, which wraps to -2147483647 as a signed 32-bit number.
    EXPECT_NE(printed.find("\nID: -2147483647\n"), std::string::npos) << printed;
}

} // namespace
