// The table of printed lines against the README's "What it prints": every
// fixed piece of every line is there, so a user can look up any line.
#include "messages/messages.h"

#include "support/output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The README's section from its heading to the next one.
std::string readme_section(const std::string& heading) {
    std::ifstream file(SKYVANE_SOURCE_DIR "/README.md");
    EXPECT_TRUE(file);
    std::string section;
    bool inside = false;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("## ", 0) == 0)
            inside = line == heading;
        else if (inside)
            section += line + "\n";
    }
    return section;
}

// The text between the conversions of a printf format.
std::vector<std::string> fixed_pieces(const char* format) {
    std::vector<std::string> pieces(1);
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c != '%') {
            pieces.back() += *c;
            continue;
        }
        // Flags, width, precision and length up to the conversion letter.
        ++c;
        while (*c != '\0' && std::strchr("diouxXfFeEgGcsp%", *c) == nullptr)
            ++c;
        if (*c == '\0')
            break;
        pieces.emplace_back();
    }
    return pieces;
}

TEST(Messages, TheReadmeShowsEveryPrintedLine) {
    const std::string printed = readme_section("## What it prints");
    ASSERT_FALSE(printed.empty());
    for (size_t i = 0; i < MESSAGE_COUNT; ++i)
        for (const std::string& piece : fixed_pieces(MESSAGE_TEXTS[i].format))
            EXPECT_NE(printed.find(piece), std::string::npos)
                << "\"" << piece << "\" of \"" << MESSAGE_TEXTS[i].format << "\"";
}

// A line is never cut, however long its arguments (a folder list, a
// compiler's log), and each print is the line and one line end.
TEST(Messages, PrintTheWholeLineAndOneLineEnd) {
    const std::string folders(5000, 'f');
    const std::string line = message_line(message_t::asset_missing, "vertex.glsl", folders.c_str());
    EXPECT_EQ(line, "Failed to find vertex.glsl in any of: " + folders);
    EXPECT_EQ(printed_by([&] {
                  print_line(line);
                  print_message(message_t::frame_of_other_size, 3, 4, 640, 480);
                  print_message(message_t::gl_debug_end);
              }),
              line + "\nCannot read a frame into a 3 x 4 buffer: the view is 640 x 480.\n\n");
}

} // namespace
