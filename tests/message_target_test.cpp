// Where the printed lines go: set_messages and SKYVANE_MESSAGES send every
// line to standard output, standard error or nowhere, and the other stream
// gets none of them.
#include "messages/messages.h"
#include "skyvane.h"

#include "support/output.h"
#include "support/printed_lines.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The exact text, line end included, that frame_of_other_size gives for the arguments 3, 4, 640,
// 480.
const std::string FRAME_LINE = "Cannot read a frame into a 3 x 4 buffer: the view is 640 x 480.\n";

struct target_case_t {
    const char* name;
    int32_t where;
    bool on_stdout;
    bool on_stderr;
};

void PrintTo(const target_case_t& target, std::ostream* out) {
    *out << target.name;
}

class MessageTarget : public ::testing::TestWithParam<target_case_t> {
  protected:
    // The target is shared by the whole process. Without this reset, the None case would silence
    // the lines that later tests capture.
    void TearDown() override { set_messages(SKYVANE_MESSAGES_STDOUT); }
};

TEST_P(MessageTarget, EveryLineGoesToTheChosenStreamAlone) {
    const target_case_t& target = GetParam();
    const printed_t printed = printed_on_both_by([&] {
        set_messages(target.where);
        print_message(message_t::frame_of_other_size, 3, 4, 640, 480);
        print_line(message_line(message_t::gl_vendor, "Mesa"));
        print_message(message_t::gl_debug_end);
    });
    // The last line end is the whole output of gl_debug_end, whose text is empty.
    const std::string lines = FRAME_LINE + "Open GL Vendor: Mesa\n\n";
    EXPECT_EQ(printed.out, target.on_stdout ? lines : "");
    EXPECT_EQ(printed.err, target.on_stderr ? lines : "");
}

// An unknown value is told where the lines go now, and they stay there.
TEST_P(MessageTarget, AnUnknownValueGetsOneLineThereAndChangesNothing) {
    const target_case_t& target = GetParam();
    const std::string refused = "Cannot send messages to 7: set_messages takes "
                                "SKYVANE_MESSAGES_STDOUT (0), SKYVANE_MESSAGES_STDERR (1) or "
                                "SKYVANE_MESSAGES_NONE (2).\n";
    const printed_t printed = printed_on_both_by([&] {
        set_messages(target.where);
        // One value above the range and one below it. Each refusal goes to the target already in
        // force, so the Stderr case finds both on standard error and the None case finds neither.
        set_messages(7);
        set_messages(-1);
        print_message(message_t::frame_of_other_size, 3, 4, 640, 480);
    });
    // The space and the colon tie the match to the refused value, so the numbers in parentheses
    // stay as they are.
    const std::string minus_one = std::regex_replace(refused, std::regex(" 7:"), " -1:");
    const std::string lines = refused + minus_one + FRAME_LINE;
    EXPECT_EQ(printed.out, target.on_stdout ? lines : "");
    EXPECT_EQ(printed.err, target.on_stderr ? lines : "");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MessageTarget,
    ::testing::Values(target_case_t{"Stdout", SKYVANE_MESSAGES_STDOUT, true, false},
                      target_case_t{"Stderr", SKYVANE_MESSAGES_STDERR, false, true},
                      target_case_t{"None", SKYVANE_MESSAGES_NONE, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Threads that print while another switches the target: each line reaches
// one stream whole.
TEST(MessageTargetSwitch, LinesPrintedWhileTheTargetChangesStayWhole) {
    constexpr int LINES = 2000;
    const printed_t printed = printed_on_both_by([] {
        std::vector<std::thread> printers;
        for (int t = 0; t < 2; ++t)
            printers.emplace_back([] {
                for (int i = 0; i < LINES; ++i)
                    print_message(message_t::frame_of_other_size, 3, 4, 640, 480);
            });
        std::thread switcher([] {
            for (int i = 0; i < LINES; ++i)
                set_messages(i % 2 == 0 ? SKYVANE_MESSAGES_STDERR : SKYVANE_MESSAGES_STDOUT);
        });
        // All threads have to end before the lambda returns, or lines could be printed after the
        // capture is over.
        for (std::thread& printer : printers)
            printer.join();
        switcher.join();
        // Leaves standard output chosen for later tests, whatever the switcher's last value was.
        set_messages(SKYVANE_MESSAGES_STDOUT);
    });
    int whole = 0;
    for (const std::string* text : {&printed.out, &printed.err}) {
        std::istringstream lines(*text);
        // std::getline removes the line end, so it is put back before the comparison. A line that
        // is split between the streams or mixed with another differs from FRAME_LINE and fails
        // here.
        for (std::string line; std::getline(lines, line); ++whole)
            ASSERT_EQ(line + "\n", FRAME_LINE);
    }
    // Two printers with 2000 lines each make 4000 over both streams, so a lost or doubled line
    // shows even if all the others are whole.
    EXPECT_EQ(whole, 2 * LINES);
}

// A real host, started with SKYVANE_MESSAGES in its environment and maybe a
// call of set_messages, and what it printed on each stream. Its own lines,
// "start: 1" and "stop: 1", go to standard output.
struct host_case_t {
    const char* name;
    // The variable's value; null leaves it unset.
    const char* environment;
    // The argument of set_messages before start; null makes no call.
    const char* call;
    // Both texts are regular expressions for a whole stream, so literal parentheses need a
    // backslash, and an empty one demands that nothing was printed there.
    std::string out;
    std::string err;
};

const std::string HOST_LINES = "start: 1\n" + OPEN_GL_LINES + "stop: 1\n";
const std::string HOST_ALONE = "start: 1\nstop: 1\n";

// A file that cannot be opened gives an empty string, just like an empty file.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void PrintTo(const host_case_t& host, std::ostream* out) {
    *out << host.name;
}

// No reset of the target is needed here, because the host is a process of its own.
class HostMessages : public ::testing::TestWithParam<host_case_t> {};

TEST_P(HostMessages, PutTheLinesOnTheChosenStream) {
    const host_case_t& host = GetParam();
    scratch_dir_t scratch;
    const std::string out = (scratch.path / "out").string();
    const std::string err = (scratch.path / "err").string();
    std::string command = "cd '" SKYVANE_BUILD_DIR "' && ";
    // A null value removes a variable inherited from the test's own environment, while "" sets it
    // to nothing; both must act as the default. CallOverVariable runs the probe with
    // SKYVANE_MESSAGES='none' and a last argument of 1. The values stand in single quotes, so they
    // must not contain one.
    command += host.environment == nullptr
                   ? std::string("env -u SKYVANE_MESSAGES ")
                   : "env SKYVANE_MESSAGES='" + std::string(host.environment) + "' ";
    command += "'" SKYVANE_PROBE_PATH "' 320 240 0.5";
    if (host.call != nullptr)
        command += std::string(" ") + host.call;
    command += " > '" + out + "' 2> '" + err + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(out) << read_text(err);
    const std::string printed_out = read_text(out);
    const std::string printed_err = read_text(err);
    // regex_match has to cover the whole text, so an extra line on either stream fails.
    EXPECT_TRUE(std::regex_match(printed_out, std::regex(host.out))) << printed_out;
    EXPECT_TRUE(std::regex_match(printed_err, std::regex(host.err))) << printed_err;
}

// Expected on standard output before "start: 1", even when a call then moves the later lines to
// standard error.
const std::string ENVIRONMENT_REFUSED = "SKYVANE_MESSAGES is \"loud\", not stdout, stderr or none: "
                                        "messages go to standard output.\n";
const std::string CALL_REFUSED = "Cannot send messages to 3: set_messages takes "
                                 "SKYVANE_MESSAGES_STDOUT \\(0\\), SKYVANE_MESSAGES_STDERR \\(1\\) "
                                 "or SKYVANE_MESSAGES_NONE \\(2\\).\n";

// A valid call wins over the variable, and a refused one keeps the variable's choice: UnknownCall
// finds the refusal and the GL lines on standard error. "Stderr" with a capital letter is refused,
// so the variable's value is matched with its case.
INSTANTIATE_TEST_SUITE_P(
    Choices, HostMessages,
    ::testing::Values(
        host_case_t{"Default", nullptr, nullptr, HOST_LINES, ""},
        host_case_t{"EmptyVariable", "", nullptr, HOST_LINES, ""},
        host_case_t{"VariableStdout", "stdout", nullptr, HOST_LINES, ""},
        host_case_t{"VariableStderr", "stderr", nullptr, HOST_ALONE, OPEN_GL_LINES},
        host_case_t{"VariableNone", "none", nullptr, HOST_ALONE, ""},
        host_case_t{"UnknownVariable", "loud", nullptr, ENVIRONMENT_REFUSED + HOST_LINES, ""},
        host_case_t{"UnknownVariableThenCall", "Stderr", "1",
                    "SKYVANE_MESSAGES is \"Stderr\", not stdout, stderr or none: messages go to "
                    "standard output.\n" +
                        HOST_ALONE,
                    OPEN_GL_LINES},
        host_case_t{"CallOverVariable", "none", "1", HOST_ALONE, OPEN_GL_LINES},
        host_case_t{"CallToStdoutOverVariable", "stderr", "0", HOST_LINES, ""},
        host_case_t{"CallNone", nullptr, "2", HOST_ALONE, ""},
        host_case_t{"UnknownCall", "stderr", "3", HOST_ALONE, CALL_REFUSED + OPEN_GL_LINES}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
