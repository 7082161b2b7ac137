// start, stop and view_state, and the exit handlers that stop the render
// thread before the process tears down what it uses.
#include "skyvane/host/lifecycle.h"

#include "messages/messages.h"
#include "platform/wake.h"
#include "platform/window_system.h"
#include "serve/server.h"
#include "skyvane.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/points.h"
#include "skyvane/host/serve_call.h"
#include "skyvane/render/render_thread.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/frame_capture.h"
#include "skyvane/shared/pick_state.h"
#include "skyvane/shared/run_state.h"
#include "skyvane/shared/view_requests.h"
#include "skyvane/shared/viewer_input.h"

#include <cstdlib>

namespace {

// Long enough for a render thread still opening its window on a loaded
// machine to end.
constexpr uint32_t EXIT_WAIT_MILLISECONDS = 30000;

// The served view's threads wait on the library's statics, which exit
// destroys: the server ends first. On Windows the process has ended every
// other thread by then, and the server, which would wait for its own, is
// left as it is.
void stop_serving_at_exit() {
#if !defined(_WIN32)
    stop_server();
#endif
}

// Ends the render thread before the data it draws from is destroyed. As an
// exit handler it is registered after the teardown it must precede, since
// exit handlers run in the reverse order of their registration.
void stop_render_thread_at_exit() {
    if (render_thread == nullptr)
        return;
    process_exiting = true;
    stop_requested = true;
    wake_render_thread();
    if (thread_wait(render_thread, EXIT_WAIT_MILLISECONDS)) {
        thread_release(render_thread);
        render_thread = nullptr;
    }
    stop_serving_at_exit();
}

// exit runs the exiting thread's thread-local destructors before any exit
// handler, and so before the teardown that the GL driver and the window
// system's libraries registered while the render thread was loading or
// using them, at any moment of its run. The thread that started the library
// therefore stops the render thread there when its end is the process's.
struct exit_guard_t {
    ~exit_guard_t() {
        if (thread_end_ends_process())
            stop_render_thread_at_exit();
    }
};

void guard_the_exit_of_this_thread() {
    static thread_local exit_guard_t guard;
    (void)guard;
}

// Makes process exit stop the render thread before the exit-time teardown
// registered so far runs: the library's own statics, and the GL driver that a
// window loaded. The render thread calls it once, after the first window of
// the process opens.
void stop_render_thread_first_at_exit() {
    std::atexit(stop_render_thread_at_exit);
}

// Opens what the host's calls and the render thread share in a run: the
// point table, the view's requests, the frame hand-over, the picking and the
// served pages' input, each as a new run finds it.
bool open_run() {
    if (!open_point_table())
        return false;
    open_view_requests();
    open_frame_capture();
    open_pick_state();
    clear_viewer_input();
    return true;
}

// Ends the run once no render thread of it is left: the served view first,
// whose threads still read what is shared, then what is shared, which
// refuses the host's calls from then on.
void close_run() {
    stop_server();
    close_point_table();
    close_view_requests();
    close_frame_capture();
    close_pick_state();
    running = false;
    current_view_state = SKYVANE_VIEW_STOPPED;
}

} // namespace

extern "C" bool start(int32_t width, int32_t height) {
    if (running) {
        print_message(message_t::already_running);
        return false;
    }
    if (window_system_lost()) {
        print_message(message_t::display_lost_before_start);
        return false;
    }

    if (!counter_frequency_read(counter_frequency)) {
        print_message(message_t::no_counter_frequency);
        return false;
    }
    // Open before the thread exists, so its first walk meets no points of an
    // earlier run. No render thread is left from an earlier run, so the
    // frame's records are quiet while the table is sized.
    if (!open_run())
        return false;

    // A host that unloads the library while its render thread runs must not
    // take the thread's code away.
    pin_loaded_modules();
    auto* arguments = new render_thread_arguments_t{
        static_cast<float>(width), static_cast<float>(height), stop_render_thread_first_at_exit};
    stop_requested = false;
    current_view_state = SKYVANE_VIEW_OPENING;
    render_thread = thread_create(render_thread_main, arguments);
    if (render_thread == nullptr) {
        close_run();
        delete arguments;
        print_message(message_t::thread_not_created);
        return false;
    }
    running = true;
    guard_the_exit_of_this_thread();
    serve_from_environment();
    return true;
}

extern "C" bool stop(void) {
    stop_requested = true;
    // A view with nothing to draw waits for a wake.
    wake_render_thread();
    // Without a thread there is nothing to wait for: the library is idle.
    if (render_thread != nullptr) {
        if (!thread_wait(render_thread, STOP_WAIT_MILLISECONDS))
            return false;
        thread_release(render_thread);
        render_thread = nullptr;
    }
    close_run();
    return true;
}

extern "C" int32_t view_state(void) {
    return current_view_state;
}
