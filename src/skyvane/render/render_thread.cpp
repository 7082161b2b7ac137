// The render thread's life: the view opened, the GL set-up, the frame loop,
// and the view closed.
#include "skyvane/render/render_thread.h"

#include "body/draw_sprites.h"
#include "camera/camera.h"
#include "messages/messages.h"
#include "platform/platform.h"
#include "platform/wake.h"
#include "platform/window_system.h"
#include "platform/window_system_init.h"
#include "raster/raster_way.h"
#include "shader/shader.h"
#include "skyvane.h"
#include "skyvane/render/assets.h"
#include "skyvane/render/capture.h"
#include "skyvane/render/debug_report.h"
#include "skyvane/render/frame.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/render/frame_rest.h"
#include "skyvane/render/input.h"
#include "skyvane/render/pick_frame.h"
#include "skyvane/render/render_state.h"
#include "skyvane/render/render_target.h"
#include "skyvane/render/window_failure.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/frame_capture.h"
#include "skyvane/shared/frame_times.h"
#include "skyvane/shared/pick_state.h"
#include "skyvane/shared/run_state.h"

#include <algorithm>
#include <string>
#include <utility>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// Terminating GLFW destroys the window with its context and closes the
// watched connection, whose errors are the view's until then. After a lost
// connection the GL driver and GLFW would go on with answers the connection
// never gave, and free what they sized from them: the window, its context,
// GLFW and the connection are abandoned as they are, once per process.
void close_window() {
    accept_window_wakes(false);
    finish_key_screenshots();
    if (close_offscreen_target(render_state.target))
        return;
    publish_view_size(0, 0);
    const char* failure = window_system_failure();
    if (failure != nullptr)
        print_message(message_t::view_ended, failure);
    if (window_system_lost())
        return;
    glfwTerminate();
    render_state.target.window = nullptr;
    unwatch_window_system();
}

// A failed set-up leaves nothing on screen.
void fail_setup(message_t message) {
    print_message(message);
    close_window();
    current_view_state = SKYVANE_VIEW_FAILED;
}

// The first window loads the GL driver. Kept loaded from then on, its
// exit-time teardown is registered once, before the handler that stops this
// thread at exit, so it runs after it; otherwise it would be loaded anew by
// every window and run first.
void keep_gl_driver_for_the_process(void (*stop_this_thread_first_at_exit)()) {
    pin_loaded_modules();
    static const bool exit_guard_registered = (stop_this_thread_first_at_exit(), true);
    (void)exit_guard_registered;
}

// The renderer's line says which way the points are drawn, as
// SKYVANE_RASTER asked and the renderer allows.
void print_gl_information(raster_way_t way) {
    const auto text = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
    print_message(message_t::gl_vendor, text(GL_VENDOR));
    print_message(message_t::gl_renderer, text(GL_RENDERER),
                  way == raster_way_t::cpu ? "the library's threads" : "GL");
    print_message(message_t::gl_version, text(GL_VERSION));
    print_message(message_t::gl_shading_language_version, text(GL_SHADING_LANGUAGE_VERSION));
}

void enable_debug_output() {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(gl_debug_report, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

void set_fixed_state() {
    glUseProgram(render_state.shader_program);
    glClearColor(0, 0, 0, 0);
    if (!clear_held_window(render_state.target))
        return;
    present_render_target(render_state.target);
    if (!clear_held_window(render_state.target))
        return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// No GL implementation draws a framebuffer wider or taller than this.
constexpr int MOST_WINDOW_PIXELS = 16384;

int window_dimension(float size) {
    return static_cast<int>(std::min(size, static_cast<float>(MOST_WINDOW_PIXELS)));
}

// The line that says why, then the design's own; what was opened is closed.
bool fail_window(const std::string& cause) {
    print_line(cause);
    print_message(message_t::glfw_window_failed);
    close_window();
    return false;
}

} // namespace

bool create_window() {
    keep_glfw_errors();
    // glfwCreateWindow refuses a size below 1 (and asserts on a negative one).
    const float asked_width = render_state.window_size.x;
    const float asked_height = render_state.window_size.y;
    if (asked_width < 1.0f || asked_height < 1.0f)
        return fail_window(size_failure_line(asked_width, asked_height));
    const window_system_init_t init = init_window_system();
    if (!init.initialised)
        return fail_window(init_failure_line(init));
    watch_window_system(); // a failure here makes the window creation fail
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    const int width = window_dimension(asked_width);
    const int height = window_dimension(asked_height);
    render_state.target.window = glfwCreateWindow(width, height, WINDOW_TITLE, nullptr, nullptr);
    if (render_state.target.window == nullptr)
        return fail_window(create_failure_line());
    watch_window_system();
    // A window cut to the largest size draws with its own aspect.
    render_state.window_size.x = static_cast<float>(width);
    render_state.window_size.y = static_cast<float>(height);
    if (width != asked_width || height != asked_height) {
        int got_width = 0;
        int got_height = 0;
        glfwGetFramebufferSize(render_state.target.window, &got_width, &got_height);
        print_line(
            cut_size_line(got_width, got_height, asked_width, asked_height, MOST_WINDOW_PIXELS));
    }
    if (!hold_window_system(render_state.target.window)) {
        close_window();
        return false;
    }
    glfwMakeContextCurrent(render_state.target.window);
    // A swap waits for the display's refresh where it has one, so a scene
    // that changes all the time draws no faster than it can be seen; Xvfb
    // has none, and draws as fast as it can.
    glfwSwapInterval(1);
    release_window_system();
    if (window_system_failure() != nullptr) {
        close_window();
        return false;
    }
    glfwSetFramebufferSizeCallback(render_state.target.window, on_framebuffer_size);
    glfwSetCursorPosCallback(render_state.target.window, on_cursor_pos);
    glfwSetMouseButtonCallback(render_state.target.window, on_mouse_button);
    glfwSetScrollCallback(render_state.target.window, on_scroll);
    glfwSetKeyCallback(render_state.target.window, on_key);
    glfwSetCursorEnterCallback(render_state.target.window, on_cursor_enter);
    glfwSetWindowRefreshCallback(render_state.target.window, on_window_refresh);
    on_cursor_pos(render_state.target.window, 0.0, 0.0);
    accept_window_wakes(true);
    return true;
}

bool set_up_drawing(message_t& failure) {
    const auto fail = [&](message_t message) {
        failure = message;
        return false;
    };
    if (gladLoadGL(render_target_loader(render_state.target)) == 0)
        return fail(message_t::glad_failed);
    if (!prepare_render_target(render_state.target))
        return fail(message_t::framebuffer_failed);
    frame_record.raster.way = choose_raster_way(
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), asked_raster_way());
    print_gl_information(frame_record.raster.way);
    enable_debug_output();
    std::string vertex_path;
    std::string fragment_path;
    std::string quad_vertex_path;
    std::string mesh_vertex_path;
    std::string mesh_fragment_path;
    for (auto [name, path] : {std::pair{VERTEX_SHADER_FILE, &vertex_path},
                              std::pair{FRAGMENT_SHADER_FILE, &fragment_path},
                              std::pair{QUAD_VERTEX_PATH, &quad_vertex_path},
                              std::pair{MESH_VERTEX_PATH, &mesh_vertex_path},
                              std::pair{MESH_FRAGMENT_PATH, &mesh_fragment_path}})
        if (!find_asset(name, *path)) {
            print_line(missing_asset_message(name));
            return fail(message_t::shaders_failed);
        }
    if (!link_program(render_state.shader_program, vertex_path.c_str(), fragment_path.c_str()) ||
        !link_program(render_state.quad_program, quad_vertex_path.c_str(), fragment_path.c_str()) ||
        !link_program(render_state.mesh_program, mesh_vertex_path.c_str(),
                      mesh_fragment_path.c_str()))
        return fail(message_t::shaders_failed);
    set_fixed_state();
    load_sprites(render_state.sprite_body);
    if (!load_guides(render_state.guide_body))
        return fail(message_t::shaders_failed);
    if (frame_record.raster.way == raster_way_t::cpu &&
        !load_composite(frame_record.raster.composite))
        return fail(message_t::shaders_failed);
    if (!load_overlay(render_state.picking.overlay_body))
        render_state.picking.overlay_body = overlay_body_t{};
    return true;
}

void render_thread_main(void* argument) {
    const render_thread_arguments_t arguments = *static_cast<render_thread_arguments_t*>(argument);
    delete static_cast<render_thread_arguments_t*>(argument);
    // Nothing of an earlier run carries over: its GL objects went with its
    // context, and a button held when its window went away had its release
    // go nowhere.
    reset_render_state(arguments.width, arguments.height);

    const std::string offscreen_because = choose_render_target(render_state.target);
    const bool offscreen = render_state.target.offscreen;
    // Either way a view that cannot be had ends with the window's two lines,
    // after the one that says why.
    const bool opened = offscreen
                            ? open_offscreen_target(
                                  render_state.target, window_dimension(render_state.window_size.x),
                                  window_dimension(render_state.window_size.y), offscreen_because)
                            : create_window();
    if (!opened) {
        if (offscreen)
            print_message(message_t::glfw_window_failed);
        print_message(message_t::glfw_init_failed);
        current_view_state = SKYVANE_VIEW_FAILED;
        return;
    }
    keep_gl_driver_for_the_process(arguments.stop_this_thread_first_at_exit);
    // The process is ending and waits for this thread: the view will never be
    // seen, so the slow steps of the set-up are skipped.
    if (process_exiting) {
        close_window();
        return;
    }
    message_t failure{};
    if (!set_up_drawing(failure))
        return fail_setup(failure);

    set_view_open(true);
    open_frame_times(now_seconds());
    current_view_state = SKYVANE_VIEW_OPEN;
    while (!render_target_closing(render_state.target) && !stop_requested &&
           window_system_failure() == nullptr)
        rest_until_next_frame(render_frame(frame_record));
    close_frame_times();
    set_view_open(false);
    stop_work_pool(frame_record.scratch.pool);
    // A window the user closed or the window system failed ends the run
    // before any stop.
    if (window_system_failure() != nullptr)
        current_view_state = SKYVANE_VIEW_FAILED;
    else if (!stop_requested)
        current_view_state = SKYVANE_VIEW_CLOSED;

    close_window();
}
