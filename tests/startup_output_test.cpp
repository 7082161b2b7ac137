// What a host sees on standard output at start with the library's files
// intact, wherever they are laid out, and how the process ends whatever the
// host does last. Broken files are the bad-input tests' (BadAssets).
#include "support/assets.h"
#include "support/host_folder.h"
#include "support/printed_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

class StartupOutput : public HostFolder {
  protected:
    // Moves the library to `library` and its files to `assets`, both
    // under the folder, and runs the probe from `from`.
    void lay_out(const fs::path& library, const fs::path& assets, const fs::path& from) {
        const fs::path file = fs::path(SKYVANE_LIBRARY_PATH).filename();
        for (const fs::path& folder : {library, assets, from})
            fs::create_directories(dir / folder);
        fs::rename(library_dir / file, dir / library / file);
        library_dir = dir / library;
        for (const char* name : SHADER_FILES)
            fs::rename(dir / name, dir / assets / name);
        fs::rename(dir / MESH_PATH, dir / assets / MESH_PATH);
        run_dir = dir / from;
    }
};

TEST_F(StartupOutput, AGoodStartPrintsTheFourGlLinesAndNothingElse) {
    const std::string out = run_probe(800, 600, 0.5);
    EXPECT_TRUE(matches(out, "start: 1\n" + OPEN_GL_LINES + "stop: 1\n")) << out;
}

// The renderer's line says which way the points are drawn: on this CPU
// renderer the library's threads unless SKYVANE_RASTER asks for GL; a value
// it does not know is "auto"'s.
TEST_F(StartupOutput, TheRendererLineNamesTheWayPointsAreDrawn) {
    const struct {
        const char* environment;
        const char* way;
    } cases[] = {{"", "the library's threads"},
                 {"SKYVANE_RASTER=cpu ", "the library's threads"},
                 {"SKYVANE_RASTER=auto ", "the library's threads"},
                 {"SKYVANE_RASTER=gl ", "GL"},
                 {"SKYVANE_RASTER=fast ", "the library's threads"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const std::string out = run_probe(800, 600, 0.3, c.environment);
        EXPECT_TRUE(std::regex_search(
            out, std::regex(std::string("\nOpen GL Renderer: llvmpipe[^\n]*; points drawn by ") +
                            c.way + "\n")))
            << out;
    }
}

// Where the library's files may be, seen from a host that runs from a folder
// of its own: all of them are found, and a copy in the current directory
// comes before the library's own.
struct layout_t {
    const char* name;
    const char* library;
    const char* assets;
    const char* from;
    // A broken fragment.glsl in the folder the host runs from, which must
    // be the one read.
    bool broken_copy_where_run;
};

void PrintTo(const layout_t& layout, std::ostream* out) {
    *out << layout.name;
}

class AssetLayout : public StartupOutput, public ::testing::WithParamInterface<layout_t> {};

TEST_P(AssetLayout, AHostRunFromElsewhereFindsTheFiles) {
    const layout_t& layout = GetParam();
    lay_out(layout.library, layout.assets, layout.from);
    if (layout.broken_copy_where_run)
        std::ofstream(run_dir / "fragment.glsl") << "#version 430 core\nvoid main() { broken }\n";
    const std::string out = run_probe(800, 600, 1.0);
    const std::string failure = layout.broken_copy_where_run
                                    ? DEBUG_BLOCKS +
                                          "Error compiling shader fragment\\.glsl\n"
                                          "Error msg: [\\s\\S]+\nFailed to compile shaders\n"
                                    : "";
    EXPECT_TRUE(matches(out, "start: 1\n" + OPEN_GL_LINES + failure + "stop: 1\n")) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AssetLayout,
    ::testing::Values(
        layout_t{"BesideTheLibrary", "build", "build", "elsewhere", false},
        layout_t{"InstalledTree", "prefix/lib", "prefix/share/skyvane", "elsewhere", false},
        layout_t{"CurrentDirectory", "prefix/lib", "elsewhere", "elsewhere", false},
        layout_t{"CurrentDirectoryBeforeTheLibrarysFolder", "build", "build", "elsewhere", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Whatever the host does last, the render thread must be gone before the
// library's data is: the process ends cleanly.
class HostLeavesItRunning : public ::testing::TestWithParam<const char*> {};

TEST_P(HostLeavesItRunning, TheProcessEndsCleanly) {
    const std::string command = "'" SKYVANE_UNLOAD_HOST_PATH "' '" SKYVANE_LIBRARY_PATH "' " +
                                std::string(GetParam()) + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, HostLeavesItRunning,
                         ::testing::Values("exit", "exit-at-once", "unload"), [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
