// Frames drawn by the library's render_frame in a window of the benchmark's own, with
// the library's own set-up, and the draw path alone over scenes of records.
#include "frame_timing.h"
#include "probe.h"
#include "scene.h"
#include "stages.h"
#include "stats.h"

#include "body/body.h"
#include "body/draw_points.h"
#include "camera/camera.h"
#include "cull/point_path.h"
#include "skyvane/host/points.h"
#include "skyvane/render/frame.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/render/gl_setup.h"
#include "skyvane/render/render_state.h"
#include "skyvane/render/window.h"

#include <cstdio>
#include <string>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

const char* SECTION = "frames alone, 800x600";

// The render thread's set-up, on this thread: the library's own window and
// drawing set-up.
bool open_window() {
    reset_render_state(static_cast<float>(WINDOW_WIDTH), static_cast<float>(WINDOW_HEIGHT));
    message_t failure{};
    // The drawing set-up is tried only when the window was created, since its GL calls need that
    // window's context.
    return create_window() && set_up_drawing(failure);
}

// Wall time of one render_frame call. The frame also leaves its sorted draw lists in the global
// frame_record, which measure_level reads for the counts in its zoomed row.
double library_frame() {
    const double begin = steady_seconds();
    render_frame(frame_record);
    return steady_seconds() - begin;
}

// Reads a buffer's size through the copy-read target, so the bindings used for drawing stay as
// they were. The result is a double, ready to be summed and formatted.
double buffer_bytes(GLuint buffer) {
    GLint bytes = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return static_cast<double>(bytes);
}

// The camera distance, moving in along the initial view's axis, at which a
// tenth of the scene's first `live` points are in view.
float tenth_in_view_distance(int32_t live) {
    const glm::mat4 projection = window_projection(render_state.window_size).projection();
    // Counts the points that would not be hidden from a given distance. It moves a copy of the
    // camera, so the search leaves render_state unchanged, and it draws nothing.
    const auto in_view = [&](float distance) {
        orbit_camera_t moved = render_state.camera;
        moved.distance = distance;
        const point_view_t view =
            make_point_view(moved.view(), projection, glm::vec2(WINDOW_WIDTH, WINDOW_HEIGHT),
                            render_state.point_body.radius, 0.0f);
        int32_t count = 0;
        for (int32_t i = 0; i < live; ++i)
            count += choose_point_path(view, scene_position(i), 1.0f) != point_path_t::hidden;
        return count;
    };
    float closer = 0.0f;
    float farther = INITIAL_CAMERA_DISTANCE;
    // Bisection, relying on fewer points being in view as the camera moves in. More than a tenth
    // in view pulls the far end in, otherwise the near end moves out. From a range of 0 to 1000
    // the first trial is 500; if too many points show there, the next is 250. After 24 halvings
    // the range is under a ten-millionth of its first width.
    for (int step = 0; step < 24; ++step) {
        const float middle = (closer + farther) / 2.0f;
        (in_view(middle) > live / 10 ? farther : closer) = middle;
    }
    // The far end is the last distance tried with more than a tenth in view, or the initial
    // distance if no trial had that many.
    return farther;
}

// The library's frames alone, as many as the configuration asks for.
std::vector<double> library_frames(const config_t& config) {
    library_frame();
    return time_frames(config, library_frame);
}

// Measures one point count from the initial view and then zoomed in. The order matters: the first
// frame is timed before the warm-up, and the initial view's summary is kept for comparison in the
// zoomed row's note.
void measure_level(const config_t& config, table_t& table, int32_t live) {
    std::fprintf(stderr, "bench: frames alone over %d points\n", live);
    open_point_table();
    create_scene(live);
    const double first = library_frame();

    const std::string label = format_count(live) + " points";
    table.rows.push_back(timing_row(SECTION, label + ": first frame", {first},
                                    "render_frame, uninstrumented; the first with points "
                                    "also uploads the mesh"));

    // The rasterizer compiles its shader variants for the first draws.
    for (int warm = 0; warm < 2; ++warm)
        library_frame();

    const std::vector<double> library = library_frames(config);
    const summary_t whole = summarize(library);
    row_t library_row = timing_row(SECTION, label + ": render_frame", library,
                                   "the library's own frame, uninstrumented");
    library_row.rate = format_rate(1.0 / whole.mean, "fps");
    table.rows.push_back(library_row);
    // An empty scene has nothing to zoom in on: the search would find 0 points, never more than 0,
    // and return the initial distance again.
    if (live == 0)
        return;

    // Zoomed in, the points near the camera are large on screen, and those
    // too large for a sprite take the mesh.
    render_state.camera.distance = tenth_in_view_distance(live);
    const std::vector<double> zoomed = library_frames(config);
    const summary_t zoomed_summary = summarize(zoomed);
    // The sprite, quad and mesh counts are those of the last zoomed frame, still in frame_record,
    // so the row has to be built before another frame is drawn.
    row_t zoomed_row = timing_row(
        SECTION, label + ", zoomed in: render_frame", zoomed,
        "camera distance " + format_count(render_state.camera.distance) + ": " +
            format_count(static_cast<double>(frame_record.scratch.sorted.sprites())) +
            " sprites, " + format_count(static_cast<double>(frame_record.scratch.sorted.quads())) +
            " quads and " +
            format_count(static_cast<double>(frame_record.scratch.sorted.mesh_count())) +
            " meshes drawn, against " + format_seconds(whole.p50) + " at the initial view");
    zoomed_row.rate = format_rate(1.0 / zoomed_summary.mean, "fps");
    table.rows.push_back(zoomed_row);
    // The next level and the scenes that follow start from the initial view again.
    render_state.camera.distance = INITIAL_CAMERA_DISTANCE;
}

} // namespace

void bench_frames_alone(const config_t& config, table_t& table) {
    if (!open_window()) {
        table.errors.push_back("the window of the frames alone could not be set up");
        return;
    }
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    table.rows.push_back(row_t{SECTION, "GL renderer", "", "", "", "", "", renderer});

    for (const int32_t live : config.frame_levels)
        measure_level(config, table, live);

    // raster_only drops the draw scenes and keeps the raster scenes. Both run here, while the
    // window and its context still exist.
    if (!config.raster_only)
        bench_draw_scenes(config, table);
    bench_raster_scenes(config, table);
    // Without a vertex array no mesh was uploaded, and there are no buffers to measure.
    if (render_state.point_body.vao != 0) {
        const double mesh = buffer_bytes(render_state.point_body.mesh_vbo) +
                            buffer_bytes(render_state.point_body.mesh_ebo);
        table.rows.push_back(row_t{SECTION, "GPU buffer bytes", "", "", "", "", "",
                                   format_bytes(mesh) + " of mesh once per context, " +
                                       format_bytes(sizeof(point_instance_t)) +
                                       " per live point in the record buffer"});
    }
    // The pool sits in the global frame_record, which outlives this function, so no destructor
    // would stop it here.
    stop_work_pool(frame_record.scratch.pool);
    glfwTerminate();
    render_state.target.window = nullptr;
}
