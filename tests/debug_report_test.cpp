#include "render/debug_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string report(GLenum source, GLenum type, GLuint id, GLenum severity, const char* text) {
    ::testing::internal::CaptureStdout();
    gl_debug_report(source, type, id, severity, -1, text, nullptr);
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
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
    const std::string expected = "Message: something happened\nSource: " + names.substr(0, first) +
                                 "\nType: " + names.substr(first + 1, second - first - 1) +
                                 "\nID: 1282\nSeverity: " + names.substr(second + 1) + "\n\n";
    EXPECT_EQ(report(c.source, c.type, 1282, c.severity, "something happened"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DebugReportNames,
    ::testing::Values(name_case{GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH,
                                "API|Error|High"},
                      name_case{GL_DEBUG_SOURCE_WINDOW_SYSTEM, GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR,
                                GL_DEBUG_SEVERITY_MEDIUM,
                                "Window System|Deprecated Behavior|Medium"},
                      name_case{GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR,
                                GL_DEBUG_SEVERITY_LOW, "Shader Compiler|Undefined Behavior|Low"},
                      name_case{GL_DEBUG_SOURCE_THIRD_PARTY, GL_DEBUG_TYPE_PORTABILITY,
                                GL_DEBUG_SEVERITY_NOTIFICATION,
                                "Third Party|Portability|Notification"},
                      name_case{GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_PERFORMANCE,
                                GL_DEBUG_SEVERITY_HIGH, "Application|Performance|High"},
                      name_case{GL_DEBUG_SOURCE_OTHER, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_HIGH,
                                "Other|Other|High"},
                      name_case{GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_MARKER, GL_DEBUG_SEVERITY_HIGH,
                                "API|Marker|High"},
                      name_case{GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PUSH_GROUP,
                                GL_DEBUG_SEVERITY_HIGH, "API|Push Group|High"},
                      name_case{GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_POP_GROUP,
                                GL_DEBUG_SEVERITY_HIGH, "API|Pop Group|High"},
                      // Values outside the tables leave the label alone on its line.
                      name_case{0x1234, 0x5678, 0x9ABC, "||"}));

TEST(DebugReport, TheNoisyIdPrintsNothing) {
    EXPECT_EQ(report(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, 131185, GL_DEBUG_SEVERITY_HIGH,
                     "buffer detailed info"),
              "");
}

TEST(DebugReport, IdsAboveTheSignedRangePrintNegative) {
    const std::string printed =
        report(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, 0x80000001u, GL_DEBUG_SEVERITY_LOW, "x");
    EXPECT_NE(printed.find("\nID: -2147483647\n"), std::string::npos) << printed;
}

} // namespace
