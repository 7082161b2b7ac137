// The public functions are those declared SKYVANE_API in skyvane.h; the
// library's exports and the README's C API each list exactly those (the
// Python binding's own test holds its table to the header, types and all).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The name before the first '(' of a declaration.
std::string function_name(const std::string& declaration) {
    const size_t end = declaration.find('(');
    size_t begin = end;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(declaration[begin - 1])) ||
                         declaration[begin - 1] == '_'))
        --begin;
    return end == std::string::npos ? std::string() : declaration.substr(begin, end - begin);
}

std::set<std::string> header_functions() {
    std::set<std::string> names;
    for (const std::string& line : lines_of(SKYVANE_SOURCE_DIR "/include/skyvane.h"))
        if (starts_with(line, "SKYVANE_API "))
            names.insert(function_name(line));
    return names;
}

TEST(Exports, TheHeaderDeclaresTheRunAndEveryNameOnce) {
    const std::set<std::string> names = header_functions();
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_EQ(names.count("start"), 1u);
    EXPECT_EQ(names.count("stop"), 1u);
    size_t declarations = 0;
    for (const std::string& line : lines_of(SKYVANE_SOURCE_DIR "/include/skyvane.h"))
        declarations += starts_with(line, "SKYVANE_API ") ? 1 : 0;
    EXPECT_EQ(declarations, names.size());
}

TEST(Exports, TheLibraryExportsExactlyTheHeadersFunctions) {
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
    std::set<std::string> expected;
    for (const std::string& function : header_functions())
        expected.insert(function + " T");
    EXPECT_EQ(exported, expected);
}

// The first cell of each table row of the README's C API section: a name in
// backticks, or a declaration in backticks.
std::set<std::string> readme_api_functions() {
    std::set<std::string> names;
    bool inside = false;
    for (const std::string& line : lines_of(SKYVANE_SOURCE_DIR "/README.md")) {
        if (starts_with(line, "## "))
            inside = line == "## The C API";
        else if (inside && starts_with(line, "| `")) {
            const std::string cell = line.substr(3, line.find('`', 3) - 3);
            names.insert(cell.find('(') == std::string::npos ? cell : function_name(cell));
        }
    }
    return names;
}

TEST(Exports, TheReadmesCApiDescribesEveryFunction) {
    const std::set<std::string> described = readme_api_functions();
    for (const std::string& function : header_functions())
        EXPECT_EQ(described.count(function), 1u) << function;
}

} // namespace
