// Bad input through the public functions: values that are not numbers or
// infinite, and asset files that are missing, empty, binary, huge or subtly
// wrong. None may crash or hang the library or corrupt its table; each has
// the result checked here.
#include "skyvane.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/lifecycle.h"
#include "skyvane/host/points.h"
#include "skyvane/render/frame_records.h"
#include "support/assets.h"
#include "support/live_view.h"
#include "support/point_table.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();
const glm::vec2 WINDOW_CENTRE(400, 300);

bool all_nan(glm::vec3 v) {
    return std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z);
}

// One bad value given to a point, and how the slot must hold it: as given.
struct bad_value_t {
    const char* name;
    // Creates the point (at `where` unless the case is about the position)
    // and gives it the bad value; returns its slot.
    uint64_t (*apply)(glm::vec3 where);
    bool (*stored)(const point_t& point);
};

void PrintTo(const bad_value_t& bad, std::ostream* out) {
    *out << bad.name;
}

uint64_t placed(glm::vec3 where) {
    const uint64_t slot = create_point(where.x, where.y, where.z);
    set_color(slot, 0, 0, 1);
    return slot;
}

const bad_value_t BAD_VALUES[] = {
    {"CreatedAtNaN",
     [](glm::vec3) { return create_point(NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER); },
     [](const point_t& p) { return all_nan(p.to) && all_nan(p.from); }},
    {"CreatedAtInfinity", [](glm::vec3) { return create_point(INFINITE, -INFINITE, INFINITE); },
     [](const point_t& p) { return p.to == glm::vec3(INFINITE, -INFINITE, INFINITE); }},
    {"MovedToNaN",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         update_point(slot, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER);
         return slot;
     },
     [](const point_t& p) { return all_nan(p.to); }},
    {"MovedToInfinity",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         update_point(slot, -INFINITE, INFINITE, -INFINITE);
         return slot;
     },
     [](const point_t& p) { return p.to == glm::vec3(-INFINITE, INFINITE, -INFINITE); }},
    {"ColourNaN",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_color(slot, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER);
         return slot;
     },
     [](const point_t& p) { return all_nan(p.color); }},
    {"ColourInfinite",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_color(slot, INFINITE, -INFINITE, INFINITE);
         return slot;
     },
     [](const point_t& p) { return p.color == glm::vec3(INFINITE, -INFINITE, INFINITE); }},
    {"ScaleNaN",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_scale(slot, NOT_A_NUMBER);
         return slot;
     },
     [](const point_t& p) { return std::isnan(p.scale); }},
    {"ScaleInfinite",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_scale(slot, INFINITE);
         return slot;
     },
     [](const point_t& p) { return p.scale == INFINITE; }},
    {"ScaleMinusInfinity",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_scale(slot, -INFINITE);
         return slot;
     },
     [](const point_t& p) { return p.scale == -INFINITE; }},
    {"ScaleZero",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_scale(slot, 0);
         return slot;
     },
     [](const point_t& p) { return p.scale == 0; }},
    {"ScaleNegative",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_scale(slot, -3);
         return slot;
     },
     [](const point_t& p) { return p.scale == -3; }},
    {"LifetimeNaN",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_lifetime(slot, NOT_A_NUMBER);
         return slot;
     },
     [](const point_t& p) { return std::isnan(p.lifetime); }},
    {"LifetimeInfinite",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_lifetime(slot, INFINITE);
         return slot;
     },
     [](const point_t& p) { return p.lifetime == double(INFINITE); }},
    {"LifetimeMinusInfinity",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_lifetime(slot, -INFINITE);
         return slot;
     },
     [](const point_t& p) { return p.lifetime == -double(INFINITE); }},
    {"LifetimeTiniest",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_lifetime(slot, std::numeric_limits<float>::denorm_min());
         return slot;
     },
     [](const point_t& p) {
         return p.lifetime == double(std::numeric_limits<float>::denorm_min());
     }},
    {"LifetimeLargest",
     [](glm::vec3 where) {
         const uint64_t slot = placed(where);
         set_lifetime(slot, std::numeric_limits<float>::max());
         return slot;
     },
     [](const point_t& p) { return p.lifetime == double(std::numeric_limits<float>::max()); }},
};

// Storing needs no render thread.
class BadValues : public PointTable, public ::testing::WithParamInterface<bad_value_t> {};

TEST_P(BadValues, AreStoredAsGiven) {
    EXPECT_TRUE(GetParam().stored(at(GetParam().apply(glm::vec3(0)))));
}

INSTANTIATE_TEST_SUITE_P(Values, BadValues, ::testing::ValuesIn(BAD_VALUES),
                         [](const auto& info) { return std::string(info.param.name); });

// The points with bad values come first in the table, so every frame meets
// them before the good point that is then checked on screen.
class BadValuesOnScreen : public LiveView {};

TEST_F(BadValuesOnScreen, LeaveLaterPointsDrawnAndAreKeptAsGiven) {
    const glm::vec3 beside = orbit_centre() + glm::vec3(150, 0, 0);
    std::vector<uint64_t> bad;
    for (const bad_value_t& value : BAD_VALUES)
        bad.push_back(value.apply(beside));
    ASSERT_TRUE(wait_until(points_drawn, 20.0));

    const uint64_t good = create_point(orbit_centre().x, orbit_centre().y, orbit_centre().z);
    EXPECT_GT(good, bad.back());
    set_color(good, 1, 0, 0);
    EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));

    // Frames have passed over the bad values without changing them.
    for (size_t i = 0; i < bad.size(); ++i) {
        const point_t after = read_slot(bad[i]);
        EXPECT_FALSE(after.free) << BAD_VALUES[i].name;
        EXPECT_TRUE(BAD_VALUES[i].stored(after)) << BAD_VALUES[i].name;
    }
}

// A point spoiled by a value that is not finite, then given finite values
// again: it must show them.
struct spoiled_point_t {
    const char* name;
    // Spoils a red point at `where` (or creates it spoiled) and returns its slot.
    uint64_t (*spoil)(glm::vec3 where);
    // The render thread has drawn the spoiled value.
    bool (*drawn)(const point_t& point);
    void (*mend)(uint64_t slot, glm::vec3 where);
};

void PrintTo(const spoiled_point_t& spoiled, std::ostream* out) {
    *out << spoiled.name;
}

uint64_t red_at(glm::vec3 where) {
    const uint64_t slot = create_point(where.x, where.y, where.z);
    set_color(slot, 1, 0, 0);
    return slot;
}

bool drawn_off_the_map(const point_t& point) {
    const glm::vec3 at = point.drawn;
    return !(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

void move_back(uint64_t slot, glm::vec3 where) {
    update_point(slot, where.x, where.y, where.z);
}

const spoiled_point_t SPOILED_POINTS[] = {
    {"CreatedAtNaN",
     [](glm::vec3) {
         const uint64_t slot = create_point(NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER);
         set_color(slot, 1, 0, 0);
         return slot;
     },
     drawn_off_the_map, move_back},
    {"CreatedAtInfinity",
     [](glm::vec3) {
         const uint64_t slot = create_point(-INFINITE, INFINITE, -INFINITE);
         set_color(slot, 1, 0, 0);
         return slot;
     },
     drawn_off_the_map, move_back},
    {"MovedToNaN",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         update_point(slot, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER);
         return slot;
     },
     drawn_off_the_map, move_back},
    {"MovedToNaNInOneAxis",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         update_point(slot, where.x, NOT_A_NUMBER, where.z);
         return slot;
     },
     drawn_off_the_map, move_back},
    {"MovedToInfinity",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         update_point(slot, INFINITE, where.y, -INFINITE);
         return slot;
     },
     drawn_off_the_map, move_back},
    {"MovedToNaNThenTimed",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         update_point(slot, NOT_A_NUMBER, 0, 0);
         return slot;
     },
     drawn_off_the_map,
     [](uint64_t slot, glm::vec3 where) {
         move_back(slot, where);
         set_lifetime(slot, INFINITE);
     }},
    {"ColourNaN",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         set_color(slot, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER);
         return slot;
     },
     [](const point_t& p) { return std::isnan(p.color.r) && points_drawn(); },
     [](uint64_t slot, glm::vec3) { set_color(slot, 1, 0, 0); }},
    {"ColourInfinite",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         set_color(slot, INFINITE, -INFINITE, INFINITE);
         return slot;
     },
     [](const point_t& p) { return std::isinf(p.color.r) && points_drawn(); },
     [](uint64_t slot, glm::vec3) { set_color(slot, 1, 0, 0); }},
    {"ScaleNaN",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         set_scale(slot, NOT_A_NUMBER);
         return slot;
     },
     [](const point_t& p) { return std::isnan(p.scale) && points_drawn(); },
     [](uint64_t slot, glm::vec3) { set_scale(slot, 1); }},
    {"ScaleInfinite",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         set_scale(slot, INFINITE);
         return slot;
     },
     [](const point_t& p) { return std::isinf(p.scale) && points_drawn(); },
     [](uint64_t slot, glm::vec3) { set_scale(slot, 1); }},
    {"LifetimeNaN",
     [](glm::vec3 where) {
         const uint64_t slot = red_at(where);
         set_lifetime(slot, NOT_A_NUMBER);
         return slot;
     },
     [](const point_t& p) { return std::isnan(p.lifetime) && points_drawn(); },
     [](uint64_t slot, glm::vec3) { set_lifetime(slot, INFINITE); }},
};

class SpoiledPoints : public LiveView, public ::testing::WithParamInterface<spoiled_point_t> {};

TEST_P(SpoiledPoints, ShowTheFiniteValuesTheyAreGivenAgain) {
    const uint64_t slot = GetParam().spoil(orbit_centre());
    ASSERT_TRUE(wait_until([&] { return GetParam().drawn(read_slot(slot)); }, 20.0));
    GetParam().mend(slot, orbit_centre());
    EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
}

INSTANTIATE_TEST_SUITE_P(Values, SpoiledPoints, ::testing::ValuesIn(SPOILED_POINTS),
                         [](const auto& info) { return std::string(info.param.name); });

// What a run with a broken asset file must come to.
enum class outcome_t {
    setup_fails, // the render thread prints its line and ends; stop returns true
    never_drawn, // the view runs on with the message printed; no point is drawn
    points_drawn // points are drawn without a GL error
};

struct bad_asset_t {
    const char* name;
    const char* file;
    // The file's new contents; null removes it.
    std::string (*contents)();
    outcome_t outcome;
    const char* message; // printed when the outcome is not points_drawn
};

void PrintTo(const bad_asset_t& bad, std::ostream* out) {
    *out << bad.name;
}

std::string asset(const char* name) {
    std::ifstream in(fs::path(SKYVANE_SOURCE_DIR) / "assets" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Random bytes from a fixed seed: the same file in every run.
std::string random_bytes(size_t count) {
    std::mt19937 random(20240601);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A sphere-sized triangle strip of 600000 vertices: about 35 MB of text.
std::string huge_mesh() {
    std::string text;
    constexpr int vertices = 600000;
    char line[96];
    for (int i = 0; i < vertices; ++i) {
        const double angle = i * 0.001;
        snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", std::cos(angle), std::sin(angle),
                 (i % 2) * 0.1);
        text += line;
    }
    for (int i = 1; i + 2 <= vertices; ++i) {
        snprintf(line, sizeof line, "f %d/1/1 %d/1/1 %d/1/1\n", i, i + 1, i + 2);
        text += line;
    }
    return text;
}

const char* const MESH_UNUSABLE = "Obj file appears incomplete or corrupted.";
const char* const SHADERS_FAILED = "Failed to compile shaders\n";

const bad_asset_t BAD_ASSETS[] = {
    {"MissingVertexShader", "vertex.glsl", nullptr, outcome_t::setup_fails,
     "Failed to find vertex.glsl in any of: "},
    {"EmptyFragmentShader", "fragment.glsl", [] { return std::string(); }, outcome_t::setup_fails,
     SHADERS_FAILED},
    {"BinaryVertexShader", "vertex.glsl", [] { return random_bytes(5000); }, outcome_t::setup_fails,
     SHADERS_FAILED},
    {"HugeVertexShader", "vertex.glsl",
     [] {
         std::string padding;
         for (int i = 0; i < 300000; ++i)
             padding += "// a line of comment that the compiler has to read past, and more\n";
         return replaced(asset("vertex.glsl"), "\n", "\n" + padding);
     },
     outcome_t::points_drawn, nullptr},
    {"FragmentShaderWithoutColour", "fragment.glsl",
     [] {
         return std::string("#version 430 core\nout vec4 fragment_color;\n"
                            "void main() { fragment_color = vec4(1.0, 0.0, 0.0, 1.0); }\n");
     },
     outcome_t::points_drawn, nullptr},
    {"MissingQuadVertexShader", "quad_vertex.glsl", nullptr, outcome_t::setup_fails,
     "Failed to find quad_vertex.glsl in any of: "},
    {"MissingMeshVertexShader", "mesh_vertex.glsl", nullptr, outcome_t::setup_fails,
     "Failed to find mesh_vertex.glsl in any of: "},
    {"BrokenMeshFragmentShader", "mesh_fragment.glsl",
     [] { return std::string("#version 430 core\nvoid main() { not glsl }\n"); },
     outcome_t::setup_fails, "Error compiling shader mesh_fragment.glsl\n"},
    {"MeshVertexShaderWithoutPointAttributes", "mesh_vertex.glsl",
     [] {
         return std::string("#version 430 core\nlayout(location = 0) in vec3 position;\n"
                            "uniform mat4 camera_t;\nuniform mat4 projection_t;\n"
                            "out vec3 eye_position;\nout vec3 eye_normal;\nflat out vec4 color;\n"
                            "void main() {\n"
                            "    vec4 eye = camera_t * vec4(position, 1.0);\n"
                            "    eye_position = eye.xyz;\n    eye_normal = position;\n"
                            "    color = vec4(1.0);\n"
                            "    gl_Position = projection_t * eye;\n}\n");
     },
     outcome_t::points_drawn, nullptr},
    {"MissingMesh", "Icosphere.obj", nullptr, outcome_t::never_drawn,
     "Failed to find Icosphere.obj in any of: "},
    {"EmptyMesh", "Icosphere.obj", [] { return std::string(); }, outcome_t::never_drawn,
     MESH_UNUSABLE},
    {"BinaryMesh", "Icosphere.obj", [] { return random_bytes(100000); }, outcome_t::never_drawn,
     MESH_UNUSABLE},
    {"HugeMesh", "Icosphere.obj", huge_mesh, outcome_t::points_drawn, nullptr},
    {"MeshWithOnlyOutOfRangeIndices", "Icosphere.obj",
     [] {
         return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 4/1\nf 0/1 1/1 2/1\n"
                            "f -1/1 -2/1 -3/1\nf 2147483647/1 1/1 2/1\n"
                            "f 99999999999999999999/1 1/1 2/1\n");
     },
     outcome_t::never_drawn, MESH_UNUSABLE},
    {"MeshWithSomeOutOfRangeIndices", "Icosphere.obj",
     [] { return replaced(asset("Icosphere.obj"), "\nf ", "\nf 100000/1/1 1/1/1 2/1/1\nf "); },
     outcome_t::points_drawn, nullptr},
};

// Standard output, where the library prints, goes to a file that the test
// reads while the render thread writes.
class CapturedOutput {
  public:
    explicit CapturedOutput(const fs::path& file) : path(file) {
        fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~CapturedOutput() {
        fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    std::string text() const {
        fflush(stdout);
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    bool wait_for(const std::string& part, double seconds) const {
        return wait_until([&] { return text().find(part) != std::string::npos; }, seconds);
    }

  private:
    fs::path path;
    int saved = -1;
};

// The library runs from a folder of its own with its files, one of them
// broken.
class BadAssets : public ::testing::TestWithParam<bad_asset_t> {
  protected:
    void SetUp() override {
        dir.enter_with_assets(true);
        const bad_asset_t& bad = GetParam();
        if (bad.contents == nullptr)
            fs::remove(dir.path / bad.file);
        else
            dir.write(bad.file, bad.contents());
    }
    void TearDown() override { stop_eventually(); }
    scratch_dir_t dir;
};

TEST_P(BadAssets, NeitherCrashNorHangAndEndAsTheyShould) {
    const bad_asset_t& bad = GetParam();
    std::string printed;
    uint64_t first = 0, second = 0;
    {
        const CapturedOutput output(dir.path / "stdout.txt");
        ASSERT_TRUE(start(320, 240));
        first = create_point(0, 0, 0);
        if (bad.outcome == outcome_t::points_drawn) {
            EXPECT_TRUE(wait_until(all_live_points_drawn, 60.0));
        } else {
            EXPECT_TRUE(output.wait_for(bad.message, 60.0));
        }
        // A point that comes later meets the same fate, and the table holds both.
        second = create_point(1, 1, 1);
        if (bad.outcome == outcome_t::points_drawn)
            EXPECT_TRUE(wait_until(all_live_points_drawn, 60.0));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // A failed set-up ends the render thread by itself; otherwise it runs on.
        if (bad.outcome == outcome_t::setup_fails) {
            EXPECT_TRUE(wait_until([] { return thread_wait(render_thread, 10); }, 60.0));
            EXPECT_EQ(view_state(), SKYVANE_VIEW_FAILED);
        } else {
            EXPECT_FALSE(thread_wait(render_thread, 0));
            EXPECT_EQ(view_state(), SKYVANE_VIEW_OPEN);
        }
        EXPECT_TRUE(stop_eventually());
        printed = output.text();
    }
    EXPECT_FALSE(running);
    const point_t one = read_slot(first), two = read_slot(second);
    EXPECT_FALSE(one.free);
    EXPECT_FALSE(two.free);
    // The run has ended, so its last frame's records are quiet.
    EXPECT_EQ(frame_points.size(), bad.outcome == outcome_t::points_drawn ? 2u : 0u);
    if (bad.outcome == outcome_t::points_drawn)
        EXPECT_EQ(printed.find("Type: Error"), std::string::npos) << printed;
    else
        EXPECT_NE(printed.find(bad.message), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(Files, BadAssets, ::testing::ValuesIn(BAD_ASSETS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// What happens to the window or its display from outside the library.
struct window_fault_t {
    const char* name;
    // Inflicts the fault on the running view.
    void (*inflict)(LiveView& view);
    const char* printed; // the start of the one line the render thread prints
    bool restarts;       // whether a later start opens a view in this process
};

void PrintTo(const window_fault_t& fault, std::ostream* out) {
    *out << fault.name;
}

class WindowFaults : public LiveView, public ::testing::WithParamInterface<window_fault_t> {
  public:
    // xdotool against the library's window, as another client of the display.
    void on_window(const char* command) {
        ASSERT_EQ(xdotool(std::string(command) + " " + std::to_string(window_id)), 0);
    }
    void vanish_display() {
        // The test's own connection goes first: it would die with the server.
        x11_disconnect(x11);
        x11 = nullptr;
        close_private_display(display);
    }
    void reopen_display() {
        if (x11 != nullptr)
            return;
        ASSERT_TRUE(open_private_display(display));
        x11 = x11_connect();
        ASSERT_NE(x11, nullptr);
    }
};

const window_fault_t WINDOW_FAULTS[] = {
    {"WindowDestroyed",
     [](LiveView& view) { static_cast<WindowFaults&>(view).on_window("windowclose"); },
     "The view has ended: X error Bad", true},
    {"ConnectionKilled",
     [](LiveView& view) { static_cast<WindowFaults&>(view).on_window("windowkill"); },
     "The view has ended: lost the connection to the X display", false},
    {"DisplayVanished", [](LiveView& view) { static_cast<WindowFaults&>(view).vanish_display(); },
     "The view has ended: lost the connection to the X display", false},
};

// The host process outlives each of them: the view ends with one line and
// stop returns true. After a destroyed window a new start opens a working
// view; after a lost connection it refuses, with one line, and the host
// goes on.
TEST_P(WindowFaults, EndTheViewButNotTheHost) {
    const glm::vec3 centre = orbit_centre();
    const uint64_t slot = create_point(centre.x, centre.y, centre.z);
    set_color(slot, 1, 0, 0);
    ASSERT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));

    const fs::path file =
        fs::temp_directory_path() / ("skyvane-window-fault-" + std::to_string(getpid()) + ".txt");
    std::string printed;
    {
        const CapturedOutput output(file);
        GetParam().inflict(*this);
        EXPECT_TRUE(wait_until([] { return thread_wait(render_thread, 10); }, 30.0));
        EXPECT_TRUE(stop());
        started = false;
        printed = output.text();
    }
    // GL may report, in its own blocks, what a connection lost in the middle
    // of a frame did to it; the library's own output is the one line.
    const std::string own = std::regex_replace(
        printed,
        std::regex("Message: [^\n]*\nSource: [^\n]*\nType: [^\n]*\nID: -?[0-9]+\n"
                   "Severity: [^\n]*\n\n"),
        "");
    EXPECT_EQ(own.rfind(GetParam().printed, 0), 0u) << printed;
    EXPECT_EQ(std::count(own.begin(), own.end(), '\n'), 1) << printed;
    EXPECT_FALSE(running);

    reopen_display();
    if (GetParam().restarts) {
        start_view();
        const uint64_t again = create_point(centre.x, centre.y, centre.z);
        set_color(again, 0, 1, 0);
        EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_green));
    } else {
        const CapturedOutput output(file);
        EXPECT_FALSE(start(800, 600));
        EXPECT_EQ(output.text().rfind("Cannot start: an earlier view lost its X display", 0), 0u)
            << output.text();
        EXPECT_FALSE(running);
    }
    fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowFaults, ::testing::ValuesIn(WINDOW_FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
