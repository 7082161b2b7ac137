// Measures what a frame, a point call and a run of the library cost, and
// prints one table. `--smoke` runs every benchmark with tiny counts, only to
// show that they still build and run; its figures mean nothing. `--frames`
// runs only the frame benchmarks, e.g. under taskset on fewer cores, and
// `--picking` only what picking the point under the cursor costs,
// `--large` only those of the large table, and `--draw` only the draw path
// over scenes handed to it as records (`--no-large` leaves out its scenes at
// scale 30), then both ways of drawing points over the same scenes, which
// `--raster` runs alone, and `--sizes` only a unit-cube cloud at point sizes
// that fit it, and `--large-views` only the host calls and orbit steps of
// views of a thousand to ten million points.
#include "config.h"
#include "stages.h"
#include "support/resident.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// Where the library's own standard output goes while the benchmarks run: it
// prints its GL lines at every start, which would bury the table.
constexpr const char* LIBRARY_OUTPUT = "bench-library-output.txt";

// Points fd 1 at the file and returns a stream on the original standard output.
std::FILE* divert_library_output() {
    std::fflush(stdout);
    const int table_fd = dup(STDOUT_FILENO);
    const int file_fd = open(LIBRARY_OUTPUT, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (table_fd < 0 || file_fd < 0)
        return stdout;
    dup2(file_fd, STDOUT_FILENO);
    close(file_fd);
    return fdopen(table_fd, "w");
}

// The library's lines apart from the four GL lines of each start: anything
// here (a GL debug message, a failed build) deserves a look.
std::string library_output_note() {
    std::fflush(stdout);
    std::FILE* file = std::fopen(LIBRARY_OUTPUT, "r");
    if (file == nullptr)
        return "unreadable";
    int lines = 0;
    int other = 0;
    char line[1024];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        ++lines;
        other += std::strncmp(line, "Open GL ", 8) != 0;
    }
    std::fclose(file);
    return std::to_string(lines) + " lines in " + LIBRARY_OUTPUT + ", " + std::to_string(other) +
           " of them not the GL information of a start";
}

// The library installs no GLFW error callback, so a window that cannot be
// made would otherwise go unexplained. Render threads report here too.
std::mutex glfw_errors_lock;
std::vector<std::string> glfw_errors;

void report_glfw_error(int code, const char* description) {
    std::fprintf(stderr, "bench: GLFW error 0x%x: %s\n", code, description);
    const std::lock_guard<std::mutex> guard(glfw_errors_lock);
    glfw_errors.push_back(description);
}

std::string glfw_errors_note() {
    const std::lock_guard<std::mutex> guard(glfw_errors_lock);
    if (glfw_errors.empty())
        return "none";
    return std::to_string(glfw_errors.size()) + ", the first: " + glfw_errors.front();
}

// The host's load: the figures of a busy machine are slower and noisier.
std::string load_average() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr)
        return "unknown";
    double one = 0;
    const int read = std::fscanf(file, "%lf", &one);
    std::fclose(file);
    return read == 1 ? std::to_string(one).substr(0, 4) : "unknown";
}

} // namespace

int main(int argc, char** argv) {
    const double resident_at_load = resident_bytes();
    const char* smoke_env = std::getenv("SKYVANE_BENCH_SMOKE");
    bool smoke = smoke_env != nullptr && std::strcmp(smoke_env, "1") == 0;
    bool frames_only = false;
    bool picking_only = false;
    bool large_only = false;
    bool draw_only = false;
    bool raster_only = false;
    bool small_only = false;
    bool sizes_only = false;
    bool large_views_only = false;
    for (int i = 1; i < argc; ++i) {
        smoke = smoke || std::strcmp(argv[i], "--smoke") == 0;
        frames_only = frames_only || std::strcmp(argv[i], "--frames") == 0;
        picking_only = picking_only || std::strcmp(argv[i], "--picking") == 0;
        large_only = large_only || std::strcmp(argv[i], "--large") == 0;
        draw_only = draw_only || std::strcmp(argv[i], "--draw") == 0;
        raster_only = raster_only || std::strcmp(argv[i], "--raster") == 0;
        small_only = small_only || std::strcmp(argv[i], "--no-large") == 0;
        sizes_only = sizes_only || std::strcmp(argv[i], "--sizes") == 0;
        large_views_only = large_views_only || std::strcmp(argv[i], "--large-views") == 0;
    }
    config_t config = smoke ? smoke_config() : full_config();
    config.draw_large = config.draw_large && !small_only;
    config.raster_only = raster_only;

    glfwSetErrorCallback(report_glfw_error);
    std::FILE* out = divert_library_output();
    table_t table;
    const std::string load_before = load_average();
    cpu_set_t usable;
    const int cores = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 0;
    table.rows.push_back(row_t{"machine", "cores", "", "", "", "", "",
                               std::to_string(cores) + " (as nproc counts)"});

    if (draw_only || raster_only) {
        config.frame_levels.clear();
        bench_frames_alone(config, table);
    } else if (picking_only) {
        bench_picking(config, table);
    } else if (large_views_only) {
        bench_large_views(config, table);
    } else if (sizes_only) {
        bench_point_sizes(config, table);
    } else if (large_only) {
        bench_million(config, table);
    } else if (frames_only) {
        bench_presented(config, table);
        bench_million(config, table);
        bench_frames_alone(config, table);
        bench_frame_capture(config, table);
    } else {
        bench_lifecycle(config, table, resident_at_load);
        bench_live(config, table);
        bench_presented(config, table);
        bench_million(config, table);
        bench_frames_alone(config, table);
        bench_frame_capture(config, table);
        bench_picking(config, table);
        bench_point_sizes(config, table);
        bench_large_views(config, table);
        bench_micro(config, table);
    }

    table.rows.push_back(row_t{"machine", "load average (1 min)", "", "", "", "", "",
                               load_before + " before, " + load_average() + " after"});
    table.rows.push_back(
        row_t{"machine", "library output", "", "", "", "", "", library_output_note()});
    table.rows.push_back(row_t{"machine", "GLFW errors", "", "", "", "", "", glfw_errors_note()});
    if (smoke)
        std::fprintf(out, "Smoke run: tiny counts, the figures mean nothing.\n");
    print_table(table, out);
    std::fflush(out);
    for (const std::string& error : table.errors)
        std::fprintf(stderr, "bench: %s\n", error.c_str());
    return table.errors.empty() ? 0 : 1;
}
