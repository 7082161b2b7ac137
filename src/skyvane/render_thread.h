// The render thread: it owns the window, the GL context and every GL call.
#pragma once

#include <glad/gl.h>

#include <cstdint>

struct GLFWwindow;

// The one window and its two programs: shader_program, from vertex.glsl and
// fragment.glsl, draws the points as sphere sprites, and mesh_program those
// too large on screen for a sprite. Render thread only.
extern GLFWwindow* window;
extern GLuint shader_program;
extern GLuint mesh_program;

constexpr const char* MESH_VERTEX_PATH = "mesh_vertex.glsl";
constexpr const char* MESH_FRAGMENT_PATH = "mesh_fragment.glsl";

constexpr const char* WINDOW_TITLE = "Skyvane";
constexpr const char* VERTEX_SHADER_FILE = "vertex.glsl";
constexpr const char* FRAGMENT_SHADER_FILE = "fragment.glsl";

// Opens the window with a 4.3 core debug context, makes it current and
// registers the input handlers; false (GLFW terminated) when it cannot.
bool create_window();

// Entry of the render thread; the argument is a window_size_t it takes over.
// Returns 0 after a normal end, 0xFFFFFFFF after a failed set-up.
uint32_t render_thread_main(void* argument);
