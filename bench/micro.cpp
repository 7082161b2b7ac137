/*
 * Times single operations on the point table, the clock and two camera uniforms with Google
 * Benchmark, without calling start. bench_micro registers the cases, runs them in one go, and
 * table_reporter turns their results into rows of the caller's table. The table cases share the
 * global point table and slot_cursor, so they rebuild their scene through reset_table before their
 * timed loop. The uniform cases instead need the current GL context and program that
 * open_hidden_context leaves behind, and are registered only when it succeeds.
 */
#include "scene.h"
#include "skyvane.h"
#include "stages.h"

#include "camera/camera.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "skyvane/host/points.h"
#include "skyvane/render/animate.h"
#include "skyvane/render/walk.h"
#include "skyvane/shared/clock.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

const char* SECTION = "pieces (Google Benchmark, no render thread)";

// The case and its arguments, without the run's settings.
std::string name_of(const benchmark::BenchmarkName& name) {
    std::string text = name.function_name;
    if (!name.args.empty())
        text += " " + name.args;
    // The library hands the thread count over as text such as "threads:4"; the part after the
    // colon gives "update_point, 4 thread(s)".
    if (!name.threads.empty())
        text += ", " + name.threads.substr(name.threads.find(':') + 1) + " thread(s)";
    return text;
}

// Google Benchmark's runs become rows of the one table.
class table_reporter : public benchmark::BenchmarkReporter {
  public:
    explicit table_reporter(table_t& table) : table_(table) {}

    // Returning false here would make the library skip the benchmarks.
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Failed runs have no usable time, and aggregates such as a mean over repetitions
            // would add rows that are not runs.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // The accumulated time is in seconds for the whole run, so the Unit chosen at
            // registration does not affect this figure.
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            // The counter exists only for cases that call SetItemsProcessed; the others leave the
            // rate cell empty.
            const auto items = run.counters.find("items_per_second");
            const std::string rate =
                items == run.counters.end() ? "" : format_rate(items->second.value, "calls/s");
            table_.rows.push_back(row_t{SECTION, name_of(run.run_name),
                                        format_count(static_cast<double>(run.iterations)), rate, "",
                                        "", "", format_seconds(seconds) + " per iteration (mean)"});
        }
    }

  private:
    table_t& table_;
};

void reset_table(int32_t live) {
    open_point_table();
    create_scene(live);
}

void animate_one(benchmark::State& state) {
    reset_table(1);
    point_t& point = point_table[slot_cursor];
    double now = now_seconds();
    // Time moves on by 0.1 ms per iteration without reading the clock, so the clock's cost stays
    // out of this figure.
    for (auto _ : state)
        benchmark::DoNotOptimize(animate_point(point, now += 1e-4));
}

void clock_reading(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(now_seconds());
}

// The frame's walk under the lock, on a pool of its own: the clock, the fade
// and glide of every live point and its record.
void walk(benchmark::State& state) {
    reset_table(static_cast<int32_t>(state.range(0)));
    std::vector<point_instance_t> points;
    std::vector<uint64_t> slots;
    work_pool_t pool;
    for (auto _ : state) {
        walk_points(points, slots, now_seconds(), pool);
        // Makes the compiler treat the records as read, so it cannot drop the writes that fill
        // them.
        benchmark::ClobberMemory();
    }
}

// The walk of a large table (range 0 slots) with range 1 live points spread
// evenly over it, one every so many slots.
void walk_large(benchmark::State& state) {
    const auto slots = static_cast<uint64_t>(state.range(0));
    const auto live = static_cast<uint64_t>(state.range(1));
    // The capacity changes while the table is closed, and reset_table then opens it at the new
    // size.
    close_point_table();
    set_capacity(slots);
    reset_table(static_cast<int32_t>(slots));
    // The table starts full and is thinned out. With 1,000,000 slots and 1,000 live points the
    // stride is 1,000, so slots 0, 1000, 2000 and so on stay; with live equal to slots the stride
    // is 1 and nothing is cleared. live must be between 1 and slots, and divide it for the count
    // to be exact.
    for (uint64_t i = 0; i < slots; ++i)
        if (i % (slots / live) != 0)
            clear_point(i);
    std::vector<point_instance_t> points;
    std::vector<uint64_t> records_slots;
    points.reserve(live);
    records_slots.reserve(live);
    work_pool_t pool;
    for (auto _ : state) {
        walk_points(points, records_slots, now_seconds(), pool);
        benchmark::ClobberMemory();
    }
    // Later cases open the table again and expect the usual capacity.
    close_point_table();
    set_capacity(SKYVANE_CAPACITY);
}

void update_calls(benchmark::State& state) {
    // One thread builds the scene for all of them; the library holds the threads at the start of
    // the timed loop until every one has arrived.
    if (state.thread_index() == 0)
        reset_table(10000);
    // Four threads start at slots 0, 2500, 5000 and 7500, which keeps them on different points at
    // first; each wraps to 0 after 9999.
    uint64_t slot = static_cast<uint64_t>(state.thread_index()) * 2500;
    for (auto _ : state) {
        update_point(slot, 1.0f, 2.0f, 3.0f);
        slot = (slot + 1) % 10000;
    }
    state.SetItemsProcessed(state.iterations());
}

void create_clear_calls(benchmark::State& state) {
    if (state.thread_index() == 0)
        reset_table(10000);
    for (auto _ : state)
        clear_point(create_point(1.0f, 2.0f, 3.0f));
    // An iteration makes two calls, so the rate counts calls and not pairs.
    state.SetItemsProcessed(state.iterations() * 2);
}

// create_point's worst case: one free slot, just behind the cursor, so the
// search walks a whole lap holding the lock.
void create_full_lap(benchmark::State& state) {
    reset_table(POINT_CAPACITY - 1);
    int32_t free_slot = 0;
    // Ends only because the scene leaves one slot free.
    while (!point_table[free_slot].free)
        ++free_slot;
    for (auto _ : state) {
        state.PauseTiming();
        // Set anew before each search, outside the timing, since the search may move the cursor. A
        // free slot at the end of the table puts the cursor at 0.
        slot_cursor = (free_slot + 1) % POINT_CAPACITY;
        state.ResumeTiming();
        // Clearing the point opens the same single gap for the next iteration.
        clear_point(create_point(1.0f, 2.0f, 3.0f));
    }
}

// The two camera uniforms of every frame look their names up each time.
void uniform_by_name(benchmark::State& state, GLuint program) {
    const glm::mat4 matrix(1.0f);
    for (auto _ : state)
        set_uniform(program, "camera_t", matrix);
    // The timing has ended with the loop; this drains the queued GL work so that it does not run
    // into the next case.
    glFinish();
}

void uniform_by_location(benchmark::State& state, GLuint program) {
    const glm::mat4 matrix(1.0f);
    // Looked up once before the loop, so the difference from the case by name is the cost of the
    // lookup and its wrapper.
    const GLint location = glGetUniformLocation(program, "camera_t");
    for (auto _ : state)
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(matrix));
    glFinish();
}

// A hidden window whose context runs the two uniform cases.
bool open_hidden_context(GLuint& program) {
    if (!glfwInit())
        return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* hidden = glfwCreateWindow(64, 64, "bench", nullptr, nullptr);
    if (hidden == nullptr)
        return false;
    // The GL functions can be loaded, and the program linked, only with a context current on this
    // thread.
    glfwMakeContextCurrent(hidden);
    if (gladLoadGL(glfwGetProcAddress) == 0 ||
        !link_program(program, "vertex.glsl", "fragment.glsl"))
        return false;
    glUseProgram(program);
    return true;
}

} // namespace

void bench_micro(const config_t& config, table_t& table) {
    std::fprintf(stderr, "bench: pieces\n");
    counter_frequency_read(counter_frequency);
    const double min_time = config.micro_min_seconds;
    benchmark::RegisterBenchmark("now_seconds", clock_reading)->MinTime(min_time);
    benchmark::RegisterBenchmark("animate_point", animate_one)->MinTime(min_time);
    auto* walks = benchmark::RegisterBenchmark("walk + animation, live points:", walk);
    for (const int32_t live : config.frame_levels)
        walks->Arg(live);
    walks->MinTime(min_time)->Unit(benchmark::kMicrosecond);
    const auto large = static_cast<int64_t>(config.large_table);
    benchmark::RegisterBenchmark("walk + animation, slots, live points spread over them:",
                                 walk_large)
        ->Args({large, 1000})
        ->Args({large, large})
        ->MinTime(min_time)
        ->Unit(benchmark::kMicrosecond);
    auto* updates = benchmark::RegisterBenchmark("update_point", update_calls);
    auto* pairs = benchmark::RegisterBenchmark("create_point + clear_point", create_clear_calls);
    for (const int threads : config.thread_counts) {
        updates->Threads(threads);
        pairs->Threads(threads);
    }
    // Wall time keeps the waits for other threads in the figures, which CPU time would leave out.
    updates->MinTime(min_time)->UseRealTime();
    pairs->MinTime(min_time)->UseRealTime();
    benchmark::RegisterBenchmark("create_point, full lap", create_full_lap)
        ->MinTime(min_time)
        ->Unit(benchmark::kMicrosecond);

    GLuint program = 0;
    if (open_hidden_context(program)) {
        benchmark::RegisterBenchmark("set_uniform mat4 by name", uniform_by_name, program)
            ->MinTime(min_time);
        benchmark::RegisterBenchmark("glUniformMatrix4fv, location known", uniform_by_location,
                                     program)
            ->MinTime(min_time);
    } else {
        // The cases registered above still run without a context.
        table.errors.push_back("no GL context for the uniform cases");
    }

    table_reporter reporter(table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The registry is global to the process: without this, a second call would run these cases
    // again beside its own.
    benchmark::ClearRegisteredBenchmarks();
    // Comes after the run because it destroys the window and the context the uniform cases use.
    glfwTerminate();
}
