// The render thread: it owns the window, the GL context and every GL call.
// Its entry, and what start hands it.
#pragma once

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
