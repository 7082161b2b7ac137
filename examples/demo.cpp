// Skyvane's demo host: a swarm on a strange attractor, drawn live.
#include "demo_options.h"
#include "demo_scene.h"
#include "demo_window.h"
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

bool assets_present() {
    bool present = true;
    for (const char* name : {"vertex.glsl", "fragment.glsl", "mesh_vertex.glsl",
                             "mesh_fragment.glsl", "Icosphere.obj"}) {
        if (!std::filesystem::exists(name)) {
            std::fprintf(stderr, "skyvane_demo: %s is not in the current directory\n", name);
            present = false;
        }
    }
    return present;
}

bool stop_library() {
    for (int attempt = 0; attempt < STOP_ATTEMPTS; ++attempt)
        if (stop())
            return true;
    return false;
}

enum class run_end_t { time_up, interrupted, window_closed, window_missing };

// Steps the scene every tick until something ends the run.
run_end_t run_scene(demo_scene_t& scene, demo_window_t* watch, double seconds) {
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
        if (window_found(watch)) {
            if (window_closed(watch))
                return run_end_t::window_closed;
        } else if (elapsed > WINDOW_WAIT_SECONDS) {
            return run_end_t::window_missing;
        }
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
    if (!assets_present()) {
        std::fprintf(stderr, "skyvane_demo: run it from the folder that holds the library's "
                             "assets (make demo runs it in build/)\n");
        return 1;
    }
    demo_window_t* watch = connect_window_watch();
    if (watch == nullptr) {
        std::fprintf(stderr, "skyvane_demo: no X display; run it through "
                             "scripts/with-display.sh or with make demo\n");
        return 1;
    }

    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    if (!start(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        disconnect_window_watch(watch);
        std::fprintf(stderr, "skyvane_demo: the library did not start\n");
        return 1;
    }
    demo_scene_t scene = create_scene(options.points);
    if (options.screenshot.empty())
        std::printf("Skyvane demo: right-drag orbits, middle-drag pans, the wheel zooms; close "
                    "the window or press Ctrl-C to quit.\n");
    std::fflush(stdout);

    int status = 0;
    const run_end_t end = run_scene(scene, watch, options.seconds);
    if (end == run_end_t::window_missing || (end == run_end_t::time_up && !window_found(watch))) {
        std::fprintf(stderr, "skyvane_demo: the Skyvane window did not open\n");
        status = 1;
    }
#if !defined(_WIN32)
    else if (!options.screenshot.empty()) {
        if (save_window_png(watch, options.screenshot)) {
            std::printf("Screenshot: %s\n",
                        std::filesystem::absolute(options.screenshot).string().c_str());
        } else {
            std::fprintf(stderr, "skyvane_demo: could not save the window to %s\n",
                         options.screenshot.c_str());
            status = 1;
        }
    }
#endif

    clear_scene(scene);
    if (!stop_library()) {
        std::fprintf(stderr, "skyvane_demo: the render thread did not end\n");
        status = 1;
    }
    disconnect_window_watch(watch);
    return status;
}
