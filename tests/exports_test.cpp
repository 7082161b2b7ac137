#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

TEST(Exports, TheLibraryExportsExactlyThePublicFunctions) {
    const std::string command =
        std::string("nm -D --defined-only --format=posix ") + SKYVANE_LIBRARY_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char name[512];
    char type;
    while (fscanf(pipe, "%511s %c%*[^\n]", name, &type) == 2)
        exported.insert(std::string(name) + " " + type);
    ASSERT_EQ(pclose(pipe), 0);
    const std::set<std::string> expected = {"clear_point T",
                                            "create_point T",
                                            "set_color T",
                                            "set_lifetime T",
                                            "set_scale T",
                                            "start T",
                                            "stop T",
                                            "update_point T",
                                            "create_points T",
                                            "update_points T",
                                            "set_colors T",
                                            "set_scales T",
                                            "set_lifetimes T",
                                            "clear_points T",
                                            "view_state T",
                                            "save_screenshot T",
                                            "read_frame T",
                                            "view_size T",
                                            "look_at T",
                                            "fit_view T",
                                            "set_guides T",
                                            "hovered_point T",
                                            "take_clicked_point T",
                                            "frame_rate T",
                                            "set_capacity T",
                                            "capacity T"};
    EXPECT_EQ(exported, expected);
}

} // namespace
