// The render thread: it owns the window, the GL context and every GL call.
#pragma once

#include "messages/messages.h"

#include <cstdint>

constexpr const char* MESH_VERTEX_PATH = "mesh_vertex.glsl";
constexpr const char* MESH_FRAGMENT_PATH = "mesh_fragment.glsl";
// The large points' vertex stage; they share the sprites' fragment stage.
constexpr const char* QUAD_VERTEX_PATH = "quad_vertex.glsl";

constexpr const char* WINDOW_TITLE = "Skyvane";
constexpr const char* VERTEX_SHADER_FILE = "vertex.glsl";
constexpr const char* FRAGMENT_SHADER_FILE = "fragment.glsl";

// Opens the window with a 4.3 core debug context, makes it current and
// registers the input handlers; false (GLFW terminated) when it cannot,
// after a line that says why, and "Failed to create GLFW window" when no
// window could be made.
bool create_window();

// With the window's or the offscreen context current: loads the GL entry
// points, prepares the framebuffer, prints the GL lines, turns on the debug
// report and builds the programs, the fixed state and the bodies. False,
// with the message the set-up ends with in `failure`, when a step fails (a
// shader file found nowhere has printed its line first).
bool set_up_drawing(message_t& failure);

// What start hands the render thread: the window size, and what registers the
// exit handler that stops the thread (see keep_gl_driver_for_the_process).
// start allocates it and the render thread frees it once it has read it.
struct render_thread_arguments_t {
    float width;
    float height;
    void (*stop_this_thread_first_at_exit)();
};

// Entry of the render thread; the argument is a render_thread_arguments_t it
// takes over. How the run ended is left in the view state.
void render_thread_main(void* argument);
