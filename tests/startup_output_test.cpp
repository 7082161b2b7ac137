// What a host sees on standard output at start, with the library's files
// intact, broken or missing.
#include "support/assets.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// A scratch directory holding the library's files and a copy of the library
// itself, from which the probe host runs, so each case can break one of them
// or move them elsewhere.
class StartupOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = scratch.path;
        copy_assets(dir, true);
        library_dir = dir;
        fs::copy_file(SKYVANE_LIBRARY_PATH,
                      library_dir / fs::path(SKYVANE_LIBRARY_PATH).filename());
        run_dir = dir;
    }
    // Moves the library to `library` and its files to `assets`, both
    // under the scratch directory, and runs the probe from `from`.
    void lay_out(const fs::path& library, const fs::path& assets, const fs::path& from) {
        const fs::path file = fs::path(SKYVANE_LIBRARY_PATH).filename();
        for (const fs::path& folder : {library, assets, from})
            fs::create_directories(dir / folder);
        fs::rename(library_dir / file, dir / library / file);
        library_dir = dir / library;
        for (const char* name : SHADER_FILES)
            fs::rename(dir / name, dir / assets / name);
        fs::rename(dir / "Icosphere.obj", dir / assets / "Icosphere.obj");
        run_dir = dir / from;
    }

    // Everything the probe prints on standard output; the probe loads the
    // copy of the library, so the library's own folder is the test's.
    // `environment` is put before the command, e.g. "SKYVANE_RASTER=gl ".
    std::string run(int width, int height, double seconds, const std::string& environment = "") {
        const std::string command = "cd '" + run_dir.string() + "' && " + environment +
                                    "LD_LIBRARY_PATH='" + library_dir.string() +
                                    "' '" SKYVANE_PROBE_PATH "' " + std::to_string(width) + " " +
                                    std::to_string(height) + " " + std::to_string(seconds);
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
        return out;
    }

    scratch_dir_t scratch;
    fs::path dir, library_dir, run_dir;
};

const std::string GL_LINES = "Open GL Vendor: [^\n]+\n"
                             "Open GL Renderer: [^\n]+\n"
                             "Open GL Version: [^\n]+\n"
                             "Open GL Shader Language Version: [^\n]+\n";

const std::string DEBUG_BLOCKS = "(Message: [^\n]*\nSource: [^\n]*\nType: [^\n]*\nID: -?[0-9]+\n"
                                 "Severity: [^\n]*\n\n)*";

bool matches(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

TEST_F(StartupOutput, AGoodStartPrintsTheFourGlLinesAndNothingElse) {
    const std::string out = run(800, 600, 0.5);
    EXPECT_TRUE(matches(out, "start: 1\n" + GL_LINES + "stop: 1\n")) << out;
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
        const std::string out = run(800, 600, 0.3, c.environment);
        EXPECT_TRUE(std::regex_search(
            out, std::regex(std::string("\nOpen GL Renderer: llvmpipe[^\n]*; points drawn by ") +
                            c.way + "\n")))
            << out;
    }
}

// Hosts watch for the line every shader failure ends with; a missing file is
// one too.
class MissingShader : public StartupOutput, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingShader, IsNamedWithEveryFolderLookedInThenTheShaderFailure) {
    const std::string name = GetParam();
    fs::remove(dir / name);
    const std::string out = run(800, 600, 0.5);
    EXPECT_TRUE(matches(out, "start: 1\n" + GL_LINES + "Failed to find " + name +
                                 " in any of: " + dir.string() + ", " + dir.parent_path().string() +
                                 "/share/skyvane\nFailed to compile shaders\nstop: 1\n"))
        << out;
}

INSTANTIATE_TEST_SUITE_P(Files, MissingShader, ::testing::ValuesIn(SHADER_FILES),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Where the library's files may be, seen from a host that runs from a folder of
// its own: all of them are found.
struct layout_t {
    const char* name;
    const char* library;
    const char* assets;
    const char* from;
};

class AssetLayout : public StartupOutput, public ::testing::WithParamInterface<layout_t> {};

TEST_P(AssetLayout, AHostRunFromElsewhereFindsTheFiles) {
    const layout_t& layout = GetParam();
    lay_out(layout.library, layout.assets, layout.from);
    const std::string out = run(800, 600, 1.0);
    EXPECT_TRUE(matches(out, "start: 1\n" + GL_LINES + "stop: 1\n")) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AssetLayout,
    ::testing::Values(layout_t{"BesideTheLibrary", "build", "build", "elsewhere"},
                      layout_t{"InstalledTree", "prefix/lib", "prefix/share/skyvane", "elsewhere"},
                      layout_t{"CurrentDirectory", "prefix/lib", "elsewhere", "elsewhere"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupOutput, TheCurrentDirectoryComesBeforeTheLibrarysFolder) {
    lay_out("build", "build", "elsewhere");
    std::ofstream(run_dir / "fragment.glsl") << "#version 430 core\nvoid main() { broken }\n";
    const std::string out = run(800, 600, 0.5);
    EXPECT_TRUE(matches(out, "start: 1\n" + GL_LINES + DEBUG_BLOCKS +
                                 "Error compiling shader fragment.glsl\n"
                                 "Error msg: [\\s\\S]+\nFailed to compile shaders\nstop: 1\n"))
        << out;
}

TEST_F(StartupOutput, ASyntaxErrorPrintsThePathAndTheCompilerLog) {
    scratch.write("fragment.glsl", "#version 430 core\nout vec4 frag;\nvoid main() { frag = ; }\n");
    const std::string out = run(800, 600, 0.5);
    // The compiler's own debug message may come first.
    EXPECT_TRUE(matches(out, "start: 1\n" + GL_LINES + DEBUG_BLOCKS +
                                 "Error compiling shader fragment.glsl\n"
                                 "Error msg: [\\s\\S]+\nFailed to compile shaders\nstop: 1\n"))
        << out;
}

TEST_F(StartupOutput, AGlErrorPrintsADebugBlock) {
    // A camera uniform of the wrong type makes every frame that draws the
    // point raise an API error; the sprite program draws it on the GL way.
    // The run is long enough for a slow (sanitized) build to draw frames.
    scratch.write("vertex.glsl",
                  "#version 430 core\nuniform vec4 camera_t;\nflat out vec3 centre;\n"
                  "flat out float radius;\nflat out vec4 color;\nvoid main() {\n"
                  "    centre = camera_t.xyz;\n    radius = 1.0;\n    color = camera_t;\n"
                  "    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);\n}\n");
    const std::string out = run(800, 600, 3.0, "SKYVANE_RASTER=gl ");
    EXPECT_TRUE(std::regex_search(out, std::regex("\nMessage: [^\n]+\nSource: API\nType: Error\n"
                                                  "ID: -?[0-9]+\nSeverity: High\n\n")))
        << out.substr(0, 2000);
}

TEST_F(StartupOutput, AMissingMeshIsReportedOnceAndTheViewRunsOn) {
    fs::remove(dir / "Icosphere.obj");
    const std::string out = run(800, 600, 3.0);
    EXPECT_TRUE(matches(out, "start: 1\n" + GL_LINES + "Failed to find Icosphere.obj in any of: " +
                                 dir.string() + ", " + dir.parent_path().string() +
                                 "/share/skyvane; points are not drawn until it can be "
                                 "read.\nstop: 1\n"))
        << out;
}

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
