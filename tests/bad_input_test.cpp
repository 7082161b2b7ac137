// Bad input through the public functions: values that are not numbers or
// infinite, and asset files that are missing, empty, binary, huge or subtly
// wrong. None may crash or hang the library or corrupt its table; each has
// the result checked here.
#include "skyvane.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/lifecycle.h"
#include "skyvane/host/points.h"
#include "skyvane/shared/frame_times.h"
#include "support/host_folder.h"
#include "support/live_view.h"
#include "support/output_file.h"
#include "support/place_point.h"
#include "support/point_table.h"
#include "support/printed_lines.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// Which of a point's values a bad input goes to.
enum class field_t { created_at, moved_to, moved_to_then_timed, colour, scale, lifetime };

// One value that is not a number, infinite, or at the edge of its range,
// given to one field of a point. Both suites below take their cases from
// this one table.
struct bad_input_t {
    const char* name;
    field_t field;
    // A scalar field takes x. A position keeps the point's own coordinate
    // where a component here is finite, so one bad axis can be given alone.
    glm::vec3 value;
    // The point lives on with it, so finite values given again must show.
    bool mended;
};

void PrintTo(const bad_input_t& bad, std::ostream* out) {
    *out << bad.name;
}

bool is_position(field_t field) {
    return field == field_t::created_at || field == field_t::moved_to ||
           field == field_t::moved_to_then_timed;
}

glm::vec3 bad_position(const bad_input_t& bad, glm::vec3 where) {
    glm::vec3 at = bad.value;
    for (int i = 0; i < 3; ++i)
        if (std::isfinite(at[i]))
            at[i] = where[i];
    return at;
}

// Creates a point of the colour at `where` (or at the bad place) and gives
// it the bad value; returns its slot.
uint64_t give(const bad_input_t& bad, glm::vec3 where, glm::vec3 colour) {
    const glm::vec3 at = bad.field == field_t::created_at ? bad_position(bad, where) : where;
    const uint64_t slot = place_point(at, colour);
    const glm::vec3 v = bad.value;
    switch (bad.field) {
    case field_t::created_at:
        break;
    case field_t::moved_to:
    case field_t::moved_to_then_timed: {
        const glm::vec3 to = bad_position(bad, where);
        update_point(slot, to.x, to.y, to.z);
        break;
    }
    case field_t::colour:
        set_color(slot, v.x, v.y, v.z);
        break;
    case field_t::scale:
        set_scale(slot, v.x);
        break;
    case field_t::lifetime:
        set_lifetime(slot, v.x);
        break;
    }
    return slot;
}

// Equal, where not a number equals not a number.
bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool same(glm::vec3 a, glm::vec3 b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

// The slot holds the bad value as it was given.
bool stored(const bad_input_t& bad, glm::vec3 where, const point_t& point) {
    switch (bad.field) {
    case field_t::created_at:
        return same(point.to, bad_position(bad, where)) && same(point.from, point.to);
    case field_t::moved_to:
    case field_t::moved_to_then_timed:
        return same(point.to, bad_position(bad, where));
    case field_t::colour:
        return same(point.color, bad.value);
    case field_t::scale:
        return same(point.scale, bad.value.x);
    case field_t::lifetime:
        return same(point.lifetime, double(bad.value.x));
    }
    return false;
}

bool drawn_off_the_map(const point_t& point) {
    const glm::vec3 at = point.drawn;
    return !(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

// The render thread has drawn the point with its bad value.
bool drawn(const bad_input_t& bad, glm::vec3 where, const point_t& point) {
    if (is_position(bad.field))
        return drawn_off_the_map(point);
    return stored(bad, where, point) && points_drawn();
}

// Gives the field a finite value again: the point back at `where`, red,
// of scale 1, living for ever.
void mend(const bad_input_t& bad, uint64_t slot, glm::vec3 where) {
    switch (bad.field) {
    case field_t::created_at:
    case field_t::moved_to:
        update_point(slot, where.x, where.y, where.z);
        break;
    case field_t::moved_to_then_timed:
        update_point(slot, where.x, where.y, where.z);
        set_lifetime(slot, INFINITE);
        break;
    case field_t::colour:
        set_color(slot, 1, 0, 0);
        break;
    case field_t::scale:
        set_scale(slot, 1);
        break;
    case field_t::lifetime:
        set_lifetime(slot, INFINITE);
        break;
    }
}

constexpr float TINIEST = std::numeric_limits<float>::denorm_min();
constexpr float LARGEST = std::numeric_limits<float>::max();

const bad_input_t BAD_INPUTS[] = {
    {"CreatedAtNaN", field_t::created_at, {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER}, true},
    {"CreatedAtInfinity", field_t::created_at, {INFINITE, -INFINITE, INFINITE}, true},
    {"CreatedAtInfinityOfOtherSigns", field_t::created_at, {-INFINITE, INFINITE, -INFINITE}, true},
    {"MovedToNaN", field_t::moved_to, {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER}, true},
    {"MovedToNaNInOneAxis", field_t::moved_to, {0, NOT_A_NUMBER, 0}, true},
    {"MovedToInfinity", field_t::moved_to, {-INFINITE, INFINITE, -INFINITE}, true},
    {"MovedToInfinityInTwoAxes", field_t::moved_to, {INFINITE, 0, -INFINITE}, true},
    {"MovedToNaNThenTimed", field_t::moved_to_then_timed, {NOT_A_NUMBER, 0, 0}, true},
    {"ColourNaN", field_t::colour, {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER}, true},
    {"ColourInfinite", field_t::colour, {INFINITE, -INFINITE, INFINITE}, true},
    {"ScaleNaN", field_t::scale, {NOT_A_NUMBER, 0, 0}, true},
    {"ScaleInfinite", field_t::scale, {INFINITE, 0, 0}, true},
    {"ScaleMinusInfinity", field_t::scale, {-INFINITE, 0, 0}, true},
    {"ScaleZero", field_t::scale, {0, 0, 0}, true},
    {"ScaleNegative", field_t::scale, {-3, 0, 0}, true},
    {"LifetimeNaN", field_t::lifetime, {NOT_A_NUMBER, 0, 0}, true},
    // A point that lives for ever, ends at once or lives for ages is not
    // spoiled: these are only stored and drawn past.
    {"LifetimeInfinite", field_t::lifetime, {INFINITE, 0, 0}, false},
    {"LifetimeMinusInfinity", field_t::lifetime, {-INFINITE, 0, 0}, false},
    {"LifetimeTiniest", field_t::lifetime, {TINIEST, 0, 0}, false},
    {"LifetimeLargest", field_t::lifetime, {LARGEST, 0, 0}, false},
};

std::vector<bad_input_t> mended_inputs() {
    std::vector<bad_input_t> mended;
    for (const bad_input_t& bad : BAD_INPUTS)
        if (bad.mended)
            mended.push_back(bad);
    return mended;
}

const glm::vec3 BLUE(0, 0, 1), RED(1, 0, 0);

// Storing needs no render thread.
class BadValues : public PointTable, public ::testing::WithParamInterface<bad_input_t> {};

TEST_P(BadValues, AreStoredAsGiven) {
    const glm::vec3 where(0);
    EXPECT_TRUE(stored(GetParam(), where, at(give(GetParam(), where, BLUE))));
}

INSTANTIATE_TEST_SUITE_P(Values, BadValues, ::testing::ValuesIn(BAD_INPUTS),
                         [](const auto& info) { return std::string(info.param.name); });

// The points with bad values come first in the table, so every frame meets
// them before the good point that is then checked on screen.
class BadValuesOnScreen : public LiveView {};

TEST_F(BadValuesOnScreen, LeaveLaterPointsDrawnAndAreKeptAsGiven) {
    const glm::vec3 beside = orbit_centre() + glm::vec3(150, 0, 0);
    std::vector<uint64_t> bad;
    for (const bad_input_t& input : BAD_INPUTS)
        bad.push_back(give(input, beside, BLUE));
    ASSERT_TRUE(wait_until(points_drawn, 20.0));

    const uint64_t good = create_point(orbit_centre().x, orbit_centre().y, orbit_centre().z);
    EXPECT_GT(good, bad.back());
    set_color(good, 1, 0, 0);
    EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));

    // Frames have passed over the bad values without changing them.
    for (size_t i = 0; i < bad.size(); ++i) {
        const point_t after = read_slot(bad[i]);
        EXPECT_FALSE(after.free) << BAD_INPUTS[i].name;
        EXPECT_TRUE(stored(BAD_INPUTS[i], beside, after)) << BAD_INPUTS[i].name;
    }
}

// A red point spoiled by a value that is not finite, then given finite
// values again: it must show them.
class SpoiledPoints : public LiveView, public ::testing::WithParamInterface<bad_input_t> {};

TEST_P(SpoiledPoints, ShowTheFiniteValuesTheyAreGivenAgain) {
    const bad_input_t& bad = GetParam();
    const glm::vec3 where = orbit_centre();
    const uint64_t slot = give(bad, where, RED);
    ASSERT_TRUE(wait_until([&] { return drawn(bad, where, read_slot(slot)); }, 20.0));
    mend(bad, slot, where);
    EXPECT_TRUE(wait_for_pixel(WINDOW_CENTRE, is_red));
}

INSTANTIATE_TEST_SUITE_P(Values, SpoiledPoints, ::testing::ValuesIn(mended_inputs()),
                         [](const auto& info) { return std::string(info.param.name); });

// What a run with a broken asset file must come to.
enum class outcome_t {
    setup_fails,         // the render thread prints its lines and ends; stop returns true
    never_drawn,         // the view runs on with its line printed; no point is drawn
    drawn_once_put_back, // as never_drawn until the shipped file is put back
    points_drawn,        // points are drawn without a GL error
    drawn_in_error       // points are drawn, and GL reports an error in its debug blocks
};

struct bad_asset_t {
    const char* name;
    const char* file;
    // The file's new contents; null removes it.
    std::string (*contents)();
    outcome_t outcome;
    // What the library prints after its GL lines, as a pattern in which
    // FOLDERS stands for the folders looked in; only where nothing is drawn.
    std::string printed;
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

// Hosts watch for the line every shader failure ends with; a missing file
// is one too, named with every folder looked in.
std::string shader_missing(const char* name) {
    return "Failed to find " + literally(name) + " in any of: FOLDERS\nFailed to compile shaders\n";
}

// The compiler's own debug block may come before the library's lines.
std::string shader_broken(const char* name) {
    return DEBUG_BLOCKS + "Error compiling shader " + literally(name) +
           "\nError msg: [\\s\\S]+\nFailed to compile shaders\n";
}

const std::string MESH_UNUSABLE =
    "Obj file appears incomplete or corrupted\\. Num verts [0-9]+\\. Num Faces 0\\.\n";

const bad_asset_t BAD_ASSETS[] = {
    {"MissingVertexShader", "vertex.glsl", nullptr, outcome_t::setup_fails,
     shader_missing("vertex.glsl")},
    {"MissingFragmentShader", "fragment.glsl", nullptr, outcome_t::setup_fails,
     shader_missing("fragment.glsl")},
    {"MissingQuadVertexShader", "quad_vertex.glsl", nullptr, outcome_t::setup_fails,
     shader_missing("quad_vertex.glsl")},
    {"MissingMeshVertexShader", "mesh_vertex.glsl", nullptr, outcome_t::setup_fails,
     shader_missing("mesh_vertex.glsl")},
    {"MissingMeshFragmentShader", "mesh_fragment.glsl", nullptr, outcome_t::setup_fails,
     shader_missing("mesh_fragment.glsl")},
    {"EmptyFragmentShader", "fragment.glsl", [] { return std::string(); }, outcome_t::setup_fails,
     shader_broken("fragment.glsl")},
    {"FragmentShaderWithASyntaxError", "fragment.glsl",
     [] { return std::string("#version 430 core\nout vec4 frag;\nvoid main() { frag = ; }\n"); },
     outcome_t::setup_fails, shader_broken("fragment.glsl")},
    {"BinaryVertexShader", "vertex.glsl", [] { return random_bytes(5000); }, outcome_t::setup_fails,
     shader_broken("vertex.glsl")},
    {"HugeVertexShader", "vertex.glsl",
     [] {
         std::string padding;
         for (int i = 0; i < 300000; ++i)
             padding += "// a line of comment that the compiler has to read past, and more\n";
         return replaced(asset("vertex.glsl"), "\n", "\n" + padding);
     },
     outcome_t::points_drawn, ""},
    // A camera uniform of the wrong type makes every frame that draws the
    // point raise an API error; the sprite program draws it on the GL way.
    {"VertexShaderWithACameraOfTheWrongType", "vertex.glsl",
     [] {
         return std::string("#version 430 core\nuniform vec4 camera_t;\nflat out vec3 centre;\n"
                            "flat out float radius;\nflat out vec4 color;\nvoid main() {\n"
                            "    centre = camera_t.xyz;\n    radius = 1.0;\n    color = camera_t;\n"
                            "    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);\n}\n");
     },
     outcome_t::drawn_in_error, ""},
    {"FragmentShaderWithoutColour", "fragment.glsl",
     [] {
         return std::string("#version 430 core\nout vec4 fragment_color;\n"
                            "void main() { fragment_color = vec4(1.0, 0.0, 0.0, 1.0); }\n");
     },
     outcome_t::points_drawn, ""},
    {"BrokenMeshFragmentShader", "mesh_fragment.glsl",
     [] { return std::string("#version 430 core\nvoid main() { not glsl }\n"); },
     outcome_t::setup_fails, shader_broken("mesh_fragment.glsl")},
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
     outcome_t::points_drawn, ""},
    // Reported once, however many frames pass without it, and read once it
    // is there.
    {"MissingMesh", "Icosphere.obj", nullptr, outcome_t::drawn_once_put_back,
     "Failed to find Icosphere\\.obj in any of: FOLDERS; points are not drawn until it can be "
     "read\\.\n"},
    {"EmptyMesh", "Icosphere.obj", [] { return std::string(); }, outcome_t::never_drawn,
     MESH_UNUSABLE},
    {"BinaryMesh", "Icosphere.obj", [] { return random_bytes(100000); }, outcome_t::never_drawn,
     MESH_UNUSABLE},
    {"HugeMesh", "Icosphere.obj", huge_mesh, outcome_t::points_drawn, ""},
    {"MeshWithOnlyOutOfRangeIndices", "Icosphere.obj",
     [] {
         return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 4/1\nf 0/1 1/1 2/1\n"
                            "f -1/1 -2/1 -3/1\nf 2147483647/1 1/1 2/1\n"
                            "f 99999999999999999999/1 1/1 2/1\n");
     },
     outcome_t::never_drawn, MESH_UNUSABLE},
    {"MeshWithSomeOutOfRangeIndices", "Icosphere.obj",
     [] { return replaced(asset("Icosphere.obj"), "\nf ", "\nf 100000/1/1 1/1/1 2/1/1\nf "); },
     outcome_t::points_drawn, ""},
};

bool drawn(outcome_t outcome) {
    return outcome == outcome_t::points_drawn || outcome == outcome_t::drawn_in_error;
}

// What the library prints after its GL lines, with `folders` for the
// folders looked in.
std::string printed_pattern(const bad_asset_t& bad, const std::string& folders) {
    if (drawn(bad.outcome))
        return DEBUG_BLOCKS;
    return std::regex_replace(bad.printed, std::regex("FOLDERS"), folders);
}

const std::string GL_ERROR_BLOCK =
    "\nMessage: [^\n]+\nSource: API\nType: Error\nID: -?[0-9]+\nSeverity: High\n\n";

// Where points are drawn, GL reports the errors the broken file makes and
// no others.
void expect_gl_errors_as_due(const bad_asset_t& bad, const std::string& printed) {
    if (!drawn(bad.outcome))
        return;
    if (bad.outcome == outcome_t::drawn_in_error)
        EXPECT_TRUE(std::regex_search(printed, std::regex(GL_ERROR_BLOCK)))
            << printed.substr(0, 2000);
    else
        EXPECT_EQ(printed.find("Type: Error"), std::string::npos) << printed.substr(0, 2000);
}

// The library's files, one of them broken, in a folder of the test's own
// beside a copy of the library.
class BadAssets : public HostFolder, public ::testing::WithParamInterface<bad_asset_t> {
  protected:
    void SetUp() override {
        HostFolder::SetUp();
        const bad_asset_t& bad = GetParam();
        if (bad.contents == nullptr)
            fs::remove(dir / bad.file);
        else
            scratch.write(bad.file, bad.contents());
    }
    void TearDown() override { stop_eventually(); }
};

// The run in this process, from the folder: its thread, its table and what
// it printed. The library here is the test program, whose own folders come
// after the current directory.
TEST_P(BadAssets, NeitherCrashNorHangAndEndAsTheyShould) {
    const bad_asset_t& bad = GetParam();
    scratch.enter();
    const std::string lines =
        OPEN_GL_LINES + printed_pattern(bad, literally(dir.string()) + "(, [^,;\n]+)*");
    std::string printed;
    uint64_t first = 0, second = 0;
    {
        const CapturedOutput output(dir / "stdout.txt");
        ASSERT_TRUE(start(320, 240));
        first = create_point(0, 0, 0);
        if (drawn(bad.outcome)) {
            EXPECT_TRUE(wait_until(all_live_points_drawn, 60.0));
        } else {
            EXPECT_TRUE(wait_until([&] { return matches(output.text(), lines); }, 60.0))
                << output.text();
        }
        // A point that comes later meets the same fate, and the table holds both.
        second = create_point(1, 1, 1);
        if (drawn(bad.outcome))
            EXPECT_TRUE(wait_until(all_live_points_drawn, 60.0));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (bad.outcome == outcome_t::drawn_once_put_back) {
            EXPECT_FALSE(all_live_points_drawn());
            fs::copy_file(fs::path(SKYVANE_SOURCE_DIR) / "assets" / bad.file, dir / bad.file);
            EXPECT_TRUE(wait_until(all_live_points_drawn, 60.0));
        }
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
    const bool points_shown = drawn(bad.outcome) || bad.outcome == outcome_t::drawn_once_put_back;
    EXPECT_EQ(latest_frame_facts().walked, points_shown ? 2u : 0u);
    EXPECT_TRUE(matches(printed, lines)) << printed.substr(0, 2000);
    expect_gl_errors_as_due(bad, printed);
}

// What a real host sees, the library loaded from the folder: the folders
// looked in are the current directory, which is the library's, and the
// installed share/skyvane beside it. The points are drawn the GL way, where
// the shaders are used.
TEST_P(BadAssets, PrintWhatAHostSees) {
    const bad_asset_t& bad = GetParam();
    const std::string folders =
        literally(dir.string() + ", " + (dir.parent_path() / "share" / "skyvane").string());
    // Long enough for a slow (sanitized) build to draw frames.
    const double seconds = bad.outcome == outcome_t::setup_fails ? 0.5 : 3.0;
    const std::string out = run_probe(800, 600, seconds, "SKYVANE_RASTER=gl ");
    EXPECT_TRUE(
        matches(out, "start: 1\n" + OPEN_GL_LINES + printed_pattern(bad, folders) + "stop: 1\n"))
        << out.substr(0, 2000);
    expect_gl_errors_as_due(bad, out);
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
    place_point(centre, RED);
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
    const std::string own = std::regex_replace(printed, std::regex(DEBUG_BLOCKS), "");
    EXPECT_EQ(own.rfind(GetParam().printed, 0), 0u) << printed;
    EXPECT_EQ(std::count(own.begin(), own.end(), '\n'), 1) << printed;
    EXPECT_FALSE(running);

    reopen_display();
    if (GetParam().restarts) {
        start_view();
        place_point(centre, glm::vec3(0, 1, 0));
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
