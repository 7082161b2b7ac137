/*
 * Times whole frames on the calling thread and splits each into set-up, table walk, submission,
 * swap and event poll. bench_frame_split opens the window and its GL context, runs measure_level
 * for each configured point count, then closes the window. A level refills the shared point table,
 * draws a few unsampled frames, then alternates render_frame with an instrumented copy of its
 * steps, so the table shows the split beside the time of the undivided frame. Both kinds draw from
 * the same global table, camera and window.
 */
#include "probe.h"
#include "scene.h"
#include "stages.h"
#include "stats.h"

#include "body/body.h"
#include "body/draw_points.h"
#include "camera/camera.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "skyvane/clock.h"
#include "skyvane/debug_report.h"
#include "skyvane/frame.h"
#include "skyvane/points.h"
#include "skyvane/render_thread.h"
#include "skyvane/walk.h"

#include <cstdio>
#include <string>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

const char* SECTION = "frames: split, 800x600";

// One frame's steps in seconds.
struct split_t {
    double setup;  // clear and the two camera uniforms
    double walk;   // lock, walk with the fade, glide and record of every live point, release
    double submit; // the upload of the records and the instanced draw
    double swap;
    double poll;
    double total;
};

// One vector per step. add appends to all of them together, so index i means the same frame in
// each.
struct split_samples_t {
    std::vector<double> setup, walk, submit, swap, poll, total;
};

void add(split_samples_t& samples, const split_t& split) {
    samples.setup.push_back(split.setup);
    samples.walk.push_back(split.walk);
    samples.submit.push_back(split.submit);
    samples.swap.push_back(split.swap);
    samples.poll.push_back(split.poll);
    samples.total.push_back(split.total);
}

// The render thread's set-up, on this thread: the same window, context, debug
// output, program and fixed state.
bool open_window() {
    reset_view(static_cast<float>(WINDOW_WIDTH), static_cast<float>(WINDOW_HEIGHT));
    if (!create_window())
        return false;
    // The loader needs a current context and has to run before the first GL call below, since it
    // fills in the function pointers those calls go through. It returns 0 on failure.
    if (gladLoadGL(glfwGetProcAddress) == 0)
        return false;
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output runs the callback inside the GL call that raised the message, so a report
    // appears before the next call is made.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(gl_debug_report, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    if (!link_program(shader_program, "vertex.glsl", "fragment.glsl"))
        return false;
    use_program(shader_program);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The source alpha weighs the new colour against the stored one: at alpha 0.25 a pixel becomes
    // a quarter new and three quarters old.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    reset_frame_state();
    return true;
}

// A copy of render_frame, with the clock read between its steps. The mesh
// is loaded already.
split_t split_frame() {
    split_t split{};
    // Each clock reading closes one step and opens the next, so the parts add up to the total with
    // no gap: readings at 0, 1, 4, 5, 9 and 10 ms give steps of 1, 3, 1, 4 and 1 ms, 10 ms in all.
    const double begin = steady_seconds();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    set_uniform(shader_program, "camera_t", camera.view());
    set_uniform(shader_program, "projection_t", projection_params.projection());
    const double walk_begin = steady_seconds();
    // The lock covers the walk alone. The draw is handed the records in frame_points, so
    // submission and swap are timed after the release.
    lock_acquire_first(point_lock);
    walk_points(frame_points, now_seconds());
    lock_release(point_lock);
    const double submit_begin = steady_seconds();
    draw_point_instances(frame_points);
    const double swap_begin = steady_seconds();
    glfwSwapBuffers(window);
    const double poll_begin = steady_seconds();
    glfwPollEvents();
    const double end = steady_seconds();
    split.setup = walk_begin - begin;
    split.walk = submit_begin - walk_begin;
    split.submit = swap_begin - submit_begin;
    split.swap = poll_begin - swap_begin;
    split.poll = end - poll_begin;
    split.total = end - begin;
    return split;
}

double library_frame() {
    const double begin = steady_seconds();
    render_frame();
    return steady_seconds() - begin;
}

void add_split_rows(table_t& table, const std::string& label, const split_samples_t& samples) {
    const summary_t total = summarize(samples.total);
    table.rows.push_back(
        timing_row(SECTION, label + ": clear + camera uniforms", samples.setup, ""));
    table.rows.push_back(timing_row(SECTION, label + ": lock + table walk + records", samples.walk,
                                    "all 56,987 slots, fade, glide and record of the live ones"));
    table.rows.push_back(timing_row(SECTION, label + ": GL submission", samples.submit,
                                    "one buffer upload and one glDrawElementsInstanced"));
    table.rows.push_back(timing_row(SECTION, label + ": glfwSwapBuffers", samples.swap,
                                    "waits for the rasterizer to finish the frame"));
    table.rows.push_back(timing_row(SECTION, label + ": glfwPollEvents", samples.poll, ""));
    row_t whole = timing_row(SECTION, label + ": whole frame", samples.total, "");
    // The rate comes from the mean time, not from a mean of per-frame rates: frames of 10 and 30
    // ms average 20 ms, which is 50 fps, where averaging 100 and 33 fps would overstate it.
    whole.rate = format_rate(1.0 / total.mean, "fps");
    table.rows.push_back(whole);
}

// Asks GL for the size of a buffer's store. The copy-read target is used because binding there
// leaves the array buffer and the vertex array's element buffer as they were.
double buffer_bytes(GLuint buffer) {
    GLint bytes = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return static_cast<double>(bytes);
}

// Measures one point count. The table is emptied first, so points of the previous level are not
// drawn again, and the first frame is timed before the warm-up because it alone carries the
// one-time costs.
void measure_level(const config_t& config, table_t& table, int32_t live) {
    std::fprintf(stderr, "bench: frame split over %d points\n", live);
    for (point_t& point : point_table)
        point.free = true;
    create_scene(live);
    const double first = library_frame();

    const std::string label = format_count(live) + " points";
    table.rows.push_back(timing_row(SECTION, label + ": first frame", {first},
                                    "render_frame, uninstrumented; the first with points "
                                    "also uploads the mesh"));

    // The rasterizer compiles its shader variants for the first draws.
    for (int warm = 0; warm < 2; ++warm) {
        library_frame();
        split_frame();
    }

    split_samples_t split;
    std::vector<double> library;
    const double begin = steady_seconds();
    // The two kinds of frame take turns, so drift in the host's load reaches
    // both alike.
    for (uint64_t frame = 0;; ++frame) {
        const double elapsed = steady_seconds() - begin;
        // Both minimums have to be met to stop normally. The time cap ends a slow level early, but
        // only once three frames of each kind are recorded; with a minimum of 100 frames and a cap
        // of 10 s, frames of 2 s each would stop far short of 100.
        const bool enough = frame >= config.min_frames && elapsed >= config.min_frame_seconds;
        if (enough || (frame >= 3 && elapsed >= config.max_frame_seconds))
            break;
        library.push_back(library_frame());
        add(split, split_frame());
    }

    const summary_t whole = summarize(library);
    row_t library_row = timing_row(SECTION, label + ": render_frame", library,
                                   "the library's own frame, uninstrumented");
    library_row.rate = format_rate(1.0 / whole.mean, "fps");
    table.rows.push_back(library_row);
    add_split_rows(table, label + ", split", split);
}

} // namespace

void bench_frame_split(const config_t& config, table_t& table) {
    if (!open_window()) {
        table.errors.push_back("the frame split's window could not be set up");
        return;
    }
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    table.rows.push_back(row_t{SECTION, "GL renderer", "", "", "", "", "", renderer});

    for (const int32_t live : config.frame_levels)
        measure_level(config, table, live);

    // The mesh buffers exist only after a frame with points, so a run whose levels are all zero
    // adds no such row. The sizes have to be read before glfwTerminate destroys the context.
    if (point_body.vao != 0) {
        const double mesh = buffer_bytes(point_body.mesh_vbo) + buffer_bytes(point_body.mesh_ebo);
        table.rows.push_back(row_t{SECTION, "GPU buffer bytes", "", "", "", "", "",
                                   format_bytes(mesh) + " of mesh once per context, " +
                                       format_bytes(sizeof(point_instance_t)) +
                                       " per live point in the record buffer"});
    }
    glfwTerminate();
    // The global would otherwise keep pointing at a window that glfwTerminate has destroyed.
    window = nullptr;
}
