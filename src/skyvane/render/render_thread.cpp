#include "skyvane/render/render_thread.h"

#include "body/draw_sprites.h"
#include "camera/camera.h"
#include "platform/platform.h"
#include "platform/window_system.h"
#include "shader/shader.h"
#include "skyvane.h"
#include "skyvane/render/assets.h"
#include "skyvane/render/debug_report.h"
#include "skyvane/render/frame.h"
#include "skyvane/render/input.h"
#include "skyvane/render/render_state.h"
#include "skyvane/shared/run_state.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

constexpr uint32_t SETUP_FAILED = 0xFFFFFFFFu;

// Terminating GLFW destroys the window with its context and closes the
// watched connection, whose errors are the view's until then. After a lost
// connection the GL driver and GLFW would go on with answers the connection
// never gave, and free what they sized from them: the window, its context,
// GLFW and the connection are abandoned as they are, once per process.
void close_window() {
    const char* failure = window_system_failure();
    if (failure != nullptr)
        printf("The view has ended: %s.\n", failure);
    if (window_system_lost())
        return;
    glfwTerminate();
    window = nullptr;
    unwatch_window_system();
}

// A failed set-up leaves nothing on screen.
uint32_t fail_setup(const char* message) {
    printf("%s", message);
    close_window();
    current_view_state = SKYVANE_VIEW_FAILED;
    return SETUP_FAILED;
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

void print_gl_information() {
    printf("Open GL Vendor: %s\n", reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    printf("Open GL Renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    printf("Open GL Version: %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    printf("Open GL Shader Language Version: %s\n",
           reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
}

void enable_debug_output() {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(gl_debug_report, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

void set_fixed_state() {
    use_program(shader_program);
    glClearColor(0, 0, 0, 0);
    if (!clear_held_window())
        return;
    glfwSwapBuffers(window);
    if (!clear_held_window())
        return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// No GL implementation draws a framebuffer wider or taller than this.
constexpr float MOST_WINDOW_PIXELS = 16384.0f;

// A size below 1 becomes 0, which glfwCreateWindow refuses cleanly (it
// asserts on a negative one); a size past the largest framebuffer is cut.
int window_dimension(float size) {
    return size >= 1.0f ? static_cast<int>(std::min(size, MOST_WINDOW_PIXELS)) : 0;
}

} // namespace

bool create_window() {
    if (glfwInit() == GLFW_TRUE)
        watch_window_system(); // a failure here makes the window creation fail
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    const int width = window_dimension(projection_params.width);
    const int height = window_dimension(projection_params.height);
    window = glfwCreateWindow(width, height, WINDOW_TITLE, nullptr, nullptr);
    if (window == nullptr) {
        printf("Failed to create GLFW window\n");
        close_window();
        return false;
    }
    watch_window_system();
    // A window cut to the largest size draws with its own aspect.
    projection_params.width = static_cast<float>(width);
    projection_params.height = static_cast<float>(height);
    if (!hold_window_system(window)) {
        close_window();
        return false;
    }
    glfwMakeContextCurrent(window);
    release_window_system();
    if (window_system_failure() != nullptr) {
        close_window();
        return false;
    }
    glfwSetFramebufferSizeCallback(window, on_framebuffer_size);
    glfwSetCursorPosCallback(window, on_cursor_pos);
    glfwSetMouseButtonCallback(window, on_mouse_button);
    glfwSetScrollCallback(window, on_scroll);
    // A button held when the last window went away had its release go
    // nowhere; in this window no button is held yet.
    rotating = false;
    panning = false;
    glfwSetKeyCallback(window, on_key);
    on_cursor_pos(window, 0.0, 0.0);
    return true;
}

uint32_t render_thread_main(void* argument) {
    const render_thread_arguments_t arguments = *static_cast<render_thread_arguments_t*>(argument);
    delete static_cast<render_thread_arguments_t*>(argument);
    reset_view(arguments.width, arguments.height);

    if (!create_window()) {
        printf("Failed to initialize glfw window\n");
        current_view_state = SKYVANE_VIEW_FAILED;
        return SETUP_FAILED;
    }
    keep_gl_driver_for_the_process(arguments.stop_this_thread_first_at_exit);
    // The process is ending and waits for this thread: the view will never be
    // seen, so the slow steps of the set-up are skipped.
    if (process_exiting) {
        close_window();
        return 0;
    }
    if (gladLoadGL(glfwGetProcAddress) == 0)
        return fail_setup("Failed to initialize GLAD\n");
    print_gl_information();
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
        if (!find_asset(name, *path))
            return fail_setup((missing_asset_message(name) + "\n").c_str());
    if (!link_program(shader_program, vertex_path.c_str(), fragment_path.c_str()) ||
        !link_program(quad_program, quad_vertex_path.c_str(), fragment_path.c_str()) ||
        !link_program(mesh_program, mesh_vertex_path.c_str(), mesh_fragment_path.c_str()))
        return fail_setup("Failed to compile shaders\n");
    set_fixed_state();
    load_sprites(sprite_body);

    reset_frame_state();
    current_view_state = SKYVANE_VIEW_OPEN;
    while (!glfwWindowShouldClose(window) && !stop_requested && window_system_failure() == nullptr)
        render_frame();
    stop_work_pool(draw_pool);
    // A window the user closed or the window system failed ends the run
    // before any stop.
    if (window_system_failure() != nullptr)
        current_view_state = SKYVANE_VIEW_FAILED;
    else if (!stop_requested)
        current_view_state = SKYVANE_VIEW_CLOSED;

    close_window();
    return 0;
}
