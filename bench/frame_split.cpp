#include "instanced.h"
#include "probe.h"
#include "scene.h"
#include "stages.h"
#include "stats.h"

#include "body/body.h"
#include "camera/camera.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "skyvane/animate.h"
#include "skyvane/clock.h"
#include "skyvane/debug_report.h"
#include "skyvane/frame.h"
#include "skyvane/points.h"
#include "skyvane/render_thread.h"

#include <cstdio>
#include <string>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

const char* SECTION = "frames: split, 800x600";

// One frame's steps in seconds.
struct split_t {
    double setup;  // clear and the two camera uniforms
    double walk;   // the table walk with the fade and glide of every live point
    double submit; // the GL calls that draw the points
    double swap;
    double poll;
    double total;
};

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
    if (gladLoadGL(glfwGetProcAddress) == 0)
        return false;
    glEnable(GL_DEBUG_OUTPUT);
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
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    reset_frame_state();
    return true;
}

void clear_and_set_camera(GLuint program) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    set_uniform(program, "camera_t", camera.view());
    set_uniform(program, "projection_t", projection_params.projection());
}

// render_frame's points, with the time inside draw_body summed apart from
// the rest of the walk. Every point is built already.
void draw_points(split_t& split) {
    if (!lock_try_acquire(point_lock))
        return;
    const double begin = steady_seconds();
    double drawing = 0;
    for (point_t& point : point_table) {
        if (point.free || !point.built)
            continue;
        animate_point(point, now_seconds());
        const double before = steady_seconds();
        draw_body(point.body);
        drawing += steady_seconds() - before;
    }
    lock_release(point_lock);
    split.walk = steady_seconds() - begin - drawing;
    split.submit += drawing;
}

// The same walk, gathering instances instead of drawing, then one draw.
void draw_points_instanced(instanced_t& reference, split_t& split) {
    if (!lock_try_acquire(point_lock))
        return;
    const double begin = steady_seconds();
    reference.instances.clear();
    for (point_t& point : point_table) {
        if (point.free || !point.built)
            continue;
        animate_point(point, now_seconds());
        reference.instances.push_back(instance_t{
            glm::vec4(glm::vec3(point.body.model[3]), point.body.scale), point.body.color});
    }
    lock_release(point_lock);
    const double walked = steady_seconds();
    draw_instanced(reference);
    split.walk = walked - begin;
    split.submit += steady_seconds() - walked;
}

void finish_frame(split_t& split, double begin) {
    const double before_swap = steady_seconds();
    glfwSwapBuffers(window);
    const double before_poll = steady_seconds();
    glfwPollEvents();
    const double end = steady_seconds();
    split.swap = before_poll - before_swap;
    split.poll = end - before_poll;
    split.total = end - begin;
}

split_t per_point_frame() {
    split_t split{};
    const double begin = steady_seconds();
    clear_and_set_camera(shader_program);
    split.setup = steady_seconds() - begin;
    draw_points(split);
    finish_frame(split, begin);
    return split;
}

split_t instanced_frame(instanced_t& reference) {
    split_t split{};
    const double begin = steady_seconds();
    use_program(reference.program);
    clear_and_set_camera(reference.program);
    split.setup = steady_seconds() - begin;
    draw_points_instanced(reference, split);
    finish_frame(split, begin);
    // render_frame sets its camera on whichever program is current.
    use_program(shader_program);
    return split;
}

double library_frame() {
    const double begin = steady_seconds();
    render_frame();
    return steady_seconds() - begin;
}

// The back buffer of a frame drawn by either path, read before the swap.
std::vector<uint8_t> picture(instanced_t* reference) {
    split_t ignored{};
    if (reference != nullptr) {
        use_program(reference->program);
        clear_and_set_camera(reference->program);
        draw_points_instanced(*reference, ignored);
    } else {
        clear_and_set_camera(shader_program);
        draw_points(ignored);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT * 4);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glfwSwapBuffers(window);
    use_program(shader_program);
    return pixels;
}

std::string compare_pictures(instanced_t& reference) {
    const std::vector<uint8_t> per_point = picture(nullptr);
    const std::vector<uint8_t> instanced = picture(&reference);
    size_t differing = 0;
    size_t lit = 0;
    int largest = 0;
    for (size_t i = 0; i < per_point.size(); i += 4) {
        bool differs = false;
        bool any = false;
        for (size_t c = 0; c < 3; ++c) {
            const int delta = std::abs(per_point[i + c] - instanced[i + c]);
            largest = std::max(largest, delta);
            differs |= delta != 0;
            any |= per_point[i + c] != 0;
        }
        differing += differs;
        lit += any;
    }
    return std::to_string(differing) + " of " + std::to_string(lit) +
           " lit pixels differ from the per-point picture (largest step " +
           std::to_string(largest) + "/255)";
}

void add_split_rows(table_t& table, const std::string& label, const split_samples_t& samples,
                    const std::string& walk_note, const char* submit_note) {
    const summary_t total = summarize(samples.total);
    table.rows.push_back(
        timing_row(SECTION, label + ": clear + camera uniforms", samples.setup, ""));
    table.rows.push_back(
        timing_row(SECTION, label + ": table walk + animation", samples.walk,
                   "all 56,987 slots, fade and glide of the live ones" + walk_note));
    table.rows.push_back(
        timing_row(SECTION, label + ": GL submission", samples.submit, submit_note));
    table.rows.push_back(timing_row(SECTION, label + ": glfwSwapBuffers", samples.swap,
                                    "waits for the rasterizer to finish the frame"));
    table.rows.push_back(timing_row(SECTION, label + ": glfwPollEvents", samples.poll, ""));
    row_t whole = timing_row(SECTION, label + ": whole frame", samples.total, "");
    whole.rate = format_rate(1.0 / total.mean, "fps");
    table.rows.push_back(whole);
}

// GPU buffer storage that one built body holds: its own vertex and index
// buffers.
double body_buffer_bytes(const body_t& body) {
    GLint vertex_bytes = 0;
    GLint index_bytes = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, body.vbo);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &vertex_bytes);
    glBindBuffer(GL_COPY_READ_BUFFER, body.ebo);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &index_bytes);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return static_cast<double>(vertex_bytes) + index_bytes;
}

// Seconds one reading of the split's clock costs.
double clock_cost() {
    constexpr int READINGS = 100000;
    const double begin = steady_seconds();
    double last = begin;
    for (int i = 0; i < READINGS; ++i)
        last = steady_seconds();
    return (last - begin) / READINGS;
}

void measure_level(const config_t& config, table_t& table, instanced_t& reference, int32_t live,
                   double reading) {
    std::fprintf(stderr, "bench: frame split over %d points\n", live);
    for (point_t& point : point_table)
        point.free = true;
    reset_frame_state();
    create_scene(live);
    const double build = library_frame();

    const std::string label = format_count(live) + " points";
    table.rows.push_back(timing_row(SECTION, label + ": first frame, builds every body", {build},
                                    "render_frame, uninstrumented"));

    // The rasterizer compiles its shader variants for the first draws.
    for (int warm = 0; warm < 2; ++warm) {
        library_frame();
        per_point_frame();
        instanced_frame(reference);
    }

    split_samples_t per_point;
    split_samples_t instanced;
    std::vector<double> library;
    const double begin = steady_seconds();
    // The three kinds of frame take turns, so drift in the host's load
    // reaches all of them alike.
    for (uint64_t frame = 0;; ++frame) {
        const double elapsed = steady_seconds() - begin;
        const bool enough = frame >= config.min_frames && elapsed >= config.min_frame_seconds;
        if (enough || (frame >= 3 && elapsed >= config.max_frame_seconds))
            break;
        library.push_back(library_frame());
        add(per_point, per_point_frame());
        add(instanced, instanced_frame(reference));
    }

    const summary_t whole = summarize(library);
    row_t library_row = timing_row(SECTION, label + ", per point: render_frame", library,
                                   "the library's own frame, uninstrumented");
    library_row.rate = format_rate(1.0 / whole.mean, "fps");
    table.rows.push_back(library_row);
    // Two readings per live point time draw_body; they land in the walk.
    const std::string readings =
        live == 0 ? ""
                  : ", including ~" + format_seconds(2 * reading * live) + " of clock readings";
    add_split_rows(table, label + ", per point", per_point, readings,
                   "draw_body per point: program, 2 uniforms by name, vertex array, draw");
    add_split_rows(table, label + ", instanced", instanced, "",
                   "one buffer upload and one glDrawElementsInstanced");
    if (live == 0)
        return;

    const double per_point_submit = summarize(per_point.submit).p50;
    const double instanced_submit = summarize(instanced.submit).p50;
    const double per_point_total = summarize(per_point.total).p50;
    const double instanced_total = summarize(instanced.total).p50;
    char ratios[160];
    std::snprintf(ratios, sizeof ratios,
                  "median GL submission x%.1f, median whole frame x%.1f per point vs instanced",
                  per_point_submit / instanced_submit, per_point_total / instanced_total);
    table.rows.push_back(
        row_t{SECTION, label + ": per point / instanced", "", "", "", "", "", ratios});
    table.rows.push_back(
        row_t{SECTION, label + ": same picture?", "", "", "", "", "", compare_pictures(reference)});
}

} // namespace

void bench_frame_split(const config_t& config, table_t& table) {
    if (!open_window()) {
        table.errors.push_back("the frame split's window could not be set up");
        return;
    }
    instanced_t reference{};
    if (!init_instanced(reference)) {
        table.errors.push_back("the instanced reference could not be set up");
        glfwTerminate();
        return;
    }
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    table.rows.push_back(row_t{SECTION, "GL renderer", "", "", "", "", "", renderer});

    const double reading = clock_cost();
    for (const int32_t live : config.frame_levels)
        measure_level(config, table, reference, live, reading);

    for (const point_t& point : point_table)
        if (!point.free && point.built) {
            const double bytes = body_buffer_bytes(point.body);
            table.rows.push_back(
                row_t{SECTION, "GPU buffer bytes per live point", "", "", "", "", "",
                      format_bytes(bytes) + " per point (own vertex + index buffer); instanced: " +
                          format_bytes(sizeof(instance_t)) + " per point + " + format_bytes(bytes) +
                          " once"});
            break;
        }
    glfwTerminate();
    window = nullptr;
}
