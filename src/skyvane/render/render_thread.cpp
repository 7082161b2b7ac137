// The render thread's life: the view opened and set up, the frame loop, and
// the view closed.
#include "skyvane/render/render_thread.h"

#include "body/work_pool.h"
#include "messages/messages.h"
#include "platform/platform.h"
#include "platform/window_system.h"
#include "skyvane.h"
#include "skyvane/render/frame.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/render/frame_rest.h"
#include "skyvane/render/gl_setup.h"
#include "skyvane/render/render_state.h"
#include "skyvane/render/render_target.h"
#include "skyvane/render/window.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/frame_times.h"
#include "skyvane/shared/pick_state.h"
#include "skyvane/shared/run_state.h"

#include <string>

namespace {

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

} // namespace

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
