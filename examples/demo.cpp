// Skyvane's demo host: a swarm on a strange attractor, drawn live.
#include "demo_options.h"
#include "demo_scene.h"
#include "skyvane.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

constexpr int WINDOW_WIDTH = 1024;
constexpr int WINDOW_HEIGHT = 768;
// The window normally appears within a fraction of a second.
constexpr double WINDOW_WAIT_SECONDS = 10.0;
// stop waits 500 ms each time; a frame of many points may take longer.
constexpr int STOP_ATTEMPTS = 10;

std::atomic<bool> interrupted{false};

void on_interrupt(int) {
    interrupted = true;
}

bool stop_library() {
    for (int attempt = 0; attempt < STOP_ATTEMPTS; ++attempt)
        if (stop())
            return true;
    return false;
}

// Waits while the render thread sets up; false when the set-up failed or
// never ended. A window the user closed that early counts as opened: the run
// then ends at once, as after any close.
bool window_opened() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(WINDOW_WAIT_SECONDS);
    while (view_state() == SKYVANE_VIEW_OPENING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int32_t state = view_state();
    return state == SKYVANE_VIEW_OPEN || state == SKYVANE_VIEW_CLOSED;
}

enum class run_end_t { time_up, interrupted, window_closed };

// Steps the scene every tick until something ends the run.
run_end_t run_scene(demo_scene_t& scene, double seconds) {
    using clock = std::chrono::steady_clock;
    const clock::time_point begin = clock::now();
    const auto tick = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(DEMO_TICK_SECONDS));
    clock::time_point next = begin;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(clock::now() - begin).count();
        if (interrupted)
            return run_end_t::interrupted;
        if (seconds > 0.0 && elapsed >= seconds)
            return run_end_t::time_up;
        if (view_state() != SKYVANE_VIEW_OPEN)
            return run_end_t::window_closed;
        step_scene(scene);
        next += tick;
        // A host slower than the tick just runs behind; it never catches up
        // in a burst.
        if (next < clock::now())
            next = clock::now();
        std::this_thread::sleep_until(next);
    }
}

} // namespace

int main(int argc, char** argv) {
    demo_options_t options;
    std::string error;
    if (!parse_demo_options(argc, argv, options, error)) {
        std::fprintf(stderr, "skyvane_demo: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(DEMO_USAGE, stdout);
        return 0;
    }
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    if (!start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        std::fprintf(stderr, "skyvane_demo: the library did not start\n");
        return 1;
    }
    if (!window_opened()) {
        // The library's own line above says why.
        std::fprintf(stderr, "skyvane_demo: the Skyvane window did not open\n");
        stop_library();
        return 1;
    }
    demo_scene_t scene = create_scene(options.points);
    if (options.screenshot.empty())
        std::printf("Skyvane demo: right-drag orbits, middle-drag pans, the wheel zooms, R "
                    "returns to the first view, F frames every point, G shows the axes and "
                    "grid, P saves a picture; close the window or press Ctrl-C to quit.\n");
    std::fflush(stdout);

    int status = 0;
    const run_end_t end = run_scene(scene, options.seconds);
    if (end == run_end_t::time_up && !options.screenshot.empty()) {
        // The library's own line says why a picture was not saved.
        if (save_screenshot(options.screenshot.c_str())) {
            std::printf("Screenshot: %s\n",
                        std::filesystem::absolute(options.screenshot).string().c_str());
        } else {
            std::fprintf(stderr, "skyvane_demo: could not save the picture to %s\n",
                         options.screenshot.c_str());
            status = 1;
        }
    }

    clear_scene(scene);
    if (!stop_library()) {
        std::fprintf(stderr, "skyvane_demo: the render thread did not end\n");
        status = 1;
    }
    return status;
}
