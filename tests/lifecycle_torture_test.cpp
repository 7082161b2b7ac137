// Start and stop under abuse: hundreds of runs with live points, stops that
// meet the render thread in its set-up, call sequences a careless host makes,
// and a window closed by the user while host threads keep working. Each run
// must end cleanly, and neither memory nor GL names may grow from run to run.
#include "body/body.h"
#include "skyvane.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/lifecycle.h"
#include "skyvane/host/points.h"
#include "skyvane/render/frame.h"
#include "skyvane/render/render_state.h"
#include "skyvane/shared/frame_times.h"
#include "support/output.h"
#include "support/own_display.h"
#include "support/point_table.h"
#include "support/sanitized.h"
#include "support/x11_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <malloc.h>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

#if defined(SKYVANE_SANITIZED)
// A set-up costs about a second under the sanitizers. LeakSanitizer, which
// runs at the end of the process, finds a leak of one run in a few runs.
constexpr int RUNS = 25;
#else
constexpr int RUNS = 100;
constexpr int WARM_UP_RUNS = 5;
// GLFW, Xlib and Mesa keep some KiB per run of their own: libGLX keeps the
// framebuffer configurations it read for every display connection (14 KiB a
// run in a heap profile here), and the runs' growth was 6 to 8 KiB a run on
// a quiet machine and up to 21 KiB on a loaded one. A table, a slot array or
// a window's pixels kept per run go far past the bound; LeakSanitizer in the
// sanitized build catches the small leaks that nothing references.
constexpr size_t MOST_GROWTH_PER_RUN = 32 * 1024;
#endif
constexpr int POINTS_PER_RUN = 20;
constexpr double SETUP_PATIENCE_SECONDS = 60.0;

// The GL names the render thread made in one run: its program and the body
// of the first point.
struct run_names_t {
    uint32_t program, vao, vbo, ebo;
    bool operator==(const run_names_t& other) const {
        return program == other.program && vao == other.vao && vbo == other.vbo && ebo == other.ebo;
    }
};

class LifecycleTorture : public OwnDisplay {};

TEST_F(LifecycleTorture, RunsWithLivePointsGrowNeitherMemoryNorGlNames) {
#if !defined(SKYVANE_SANITIZED)
    // One arena, so that the render thread's allocations are counted too.
    ASSERT_EQ(mallopt(M_ARENA_MAX, 1), 1);
    size_t heap_after_warm_up = 0;
#endif
    run_names_t first_names{};
    for (int run = 0; run < RUNS; ++run) {
        ASSERT_TRUE(start(320, 240)) << "run " << run;
        uint64_t first = 0;
        for (int i = 0; i < POINTS_PER_RUN; ++i) {
            const uint64_t slot = create_point(float(i), float(run), 0.0f);
            first = i == 0 ? slot : first;
        }
        ASSERT_TRUE(wait_until(all_live_points_drawn, SETUP_PATIENCE_SECONDS)) << "run " << run;
        clear_point(first + 1);
        ASSERT_TRUE(stop_eventually(SETUP_PATIENCE_SECONDS)) << "run " << run;
        EXPECT_FALSE(running);

        // The thread has ended, so its globals and the table are quiet.
        const run_names_t names{render_state.shader_program, render_state.point_body.vao,
                                render_state.point_body.mesh_vbo, render_state.point_body.mesh_ebo};
        if (run == 0)
            first_names = names;
        // Every run starts from a fresh context, so it makes the same names.
        EXPECT_EQ(names, first_names) << "run " << run;
#if !defined(SKYVANE_SANITIZED)
        if (run == WARM_UP_RUNS - 1)
            heap_after_warm_up = mallinfo2().uordblks;
#endif
    }
#if !defined(SKYVANE_SANITIZED)
    const size_t heap_at_end = mallinfo2().uordblks;
    const size_t growth = heap_at_end > heap_after_warm_up ? heap_at_end - heap_after_warm_up : 0;
    EXPECT_LT(growth, MOST_GROWTH_PER_RUN * (RUNS - WARM_UP_RUNS))
        << "heap after warm-up " << heap_after_warm_up << ", at the end " << heap_at_end;
#endif
}

// GLFW unloads the GL libraries at the end of every run. Loaded again and
// again, they used up the process's static TLS after about two hundred runs,
// and no later run could open a window.
TEST_F(LifecycleTorture, HundredsOfRunsEachOpenTheirWindowAndDraw) {
#if defined(SKYVANE_SANITIZED)
    GTEST_SKIP() << "300 set-ups under the sanitizers outlast the test's time limit";
#endif
    for (int run = 0; run < 300; ++run) {
        ASSERT_TRUE(start(320, 240)) << "run " << run;
        create_point(0, 0, 0);
        ASSERT_TRUE(wait_until(all_live_points_drawn, SETUP_PATIENCE_SECONDS)) << "run " << run;
        ASSERT_TRUE(stop_eventually(SETUP_PATIENCE_SECONDS)) << "run " << run;
    }
}

// A stop may meet the render thread anywhere in its set-up. Whatever it
// returns, a later stop ends the run; a point created before a stop that came
// during the set-up is never drawn, since no frame follows a stop request.
class StopDuringSetUp : public ::testing::TestWithParam<int> {};

TEST_P(StopDuringSetUp, EndsTheRunAndLeavesTheLibraryUsable) {
    const auto delay = std::chrono::milliseconds(GetParam());
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(start(320, 240));
        const uint64_t slot = create_point(0, 0, 0);
        std::this_thread::sleep_for(delay);
        const bool at_once = stop();
        ASSERT_TRUE(at_once || stop_eventually(SETUP_PATIENCE_SECONDS));
        EXPECT_FALSE(running);
        if (GetParam() == 0) {
            EXPECT_EQ(latest_frame_facts().walked, 0u) << "slot " << slot;
        }
    }
    ASSERT_TRUE(start(320, 240));
    create_point(0, 0, 0);
    EXPECT_TRUE(wait_until(all_live_points_drawn, SETUP_PATIENCE_SECONDS));
    EXPECT_TRUE(stop_eventually(SETUP_PATIENCE_SECONDS));
}

INSTANTIATE_TEST_SUITE_P(Delays, StopDuringSetUp, ::testing::Values(0, 1, 10, 50, 150, 400),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

// A careless host's order of calls, with what each call must return. A start
// that succeeds opens a run whose stop may need retries while the render
// thread is in its set-up; the expected result of such a stop is true. A
// refused start says why and leaves the run and its points as they were; a
// stop outside a run prints nothing.
struct call_t {
    enum { START, STOP } what;
    bool result;
};
struct sequence_t {
    const char* name;
    std::vector<call_t> calls;
};

void PrintTo(const sequence_t& sequence, std::ostream* out) {
    *out << sequence.name;
}

class CallSequences : public ::testing::TestWithParam<sequence_t> {};

TEST_P(CallSequences, EachCallReturnsWhatItShould) {
    int index = 0;
    uint64_t slot = SKYVANE_NO_SLOT;
    for (const call_t& call : GetParam().calls) {
        thread_t* const thread_before = render_thread;
        bool result = false;
        const std::string printed = printed_by([&] {
            result = call.what == call_t::START ? start(320, 240)
                                                : stop_eventually(SETUP_PATIENCE_SECONDS);
        });
        EXPECT_EQ(result, call.result) << "call " << index;
        if (call.what == call_t::START && result) {
            slot = create_point(1, 2, 3);
        } else if (call.what == call_t::START) {
            EXPECT_NE(printed.find("Already running! Call stop before calling start again\n"),
                      std::string::npos)
                << "call " << index << ": " << printed;
            EXPECT_TRUE(running) << "call " << index;
            EXPECT_EQ(render_thread, thread_before) << "call " << index;
            EXPECT_FALSE(read_slot(slot).free) << "call " << index;
        } else {
            if (thread_before == nullptr) {
                EXPECT_EQ(printed, "") << "call " << index;
            }
            EXPECT_FALSE(running) << "call " << index;
            EXPECT_EQ(render_thread, nullptr) << "call " << index;
        }
        ++index;
    }
}

const call_t START_OK{call_t::START, true};
const call_t START_REFUSED{call_t::START, false};
const call_t STOP_OK{call_t::STOP, true};

INSTANTIATE_TEST_SUITE_P(
    Hosts, CallSequences,
    ::testing::Values(
        sequence_t{"StopWithoutStart", {STOP_OK}},
        sequence_t{"StopTwiceWithoutStart", {STOP_OK, STOP_OK, START_OK, STOP_OK}},
        sequence_t{"StopTwice", {START_OK, STOP_OK, STOP_OK}},
        sequence_t{"StartTwice", {START_OK, START_REFUSED, STOP_OK}},
        sequence_t{"StartThrice",
                   {START_OK, START_REFUSED, START_REFUSED, STOP_OK, START_OK, STOP_OK}},
        sequence_t{"Alternating",
                   {STOP_OK, START_OK, START_REFUSED, STOP_OK, STOP_OK, START_OK, STOP_OK}}),
    [](const auto& info) { return std::string(info.param.name); });

// The user closes the window while host threads create, change and clear
// points. The threads' calls keep working; the run stays on until stop.
class WindowClosedMidRun : public OwnDisplay {
  protected:
    void SetUp() override {
        OwnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        x11 = x11_connect();
        ASSERT_NE(x11, nullptr);
    }
    void TearDown() override {
        EXPECT_TRUE(stop_eventually(SETUP_PATIENCE_SECONDS));
        x11_disconnect(x11);
        OwnDisplay::TearDown();
    }
    unsigned long find_view() const { return x11_find_window(x11, "Skyvane"); }

    x11_session_t* x11 = nullptr;
};

TEST_F(WindowClosedMidRun, HostThreadsGoOnAndStopEndsTheRun) {
    ASSERT_TRUE(start(640, 480));
    ASSERT_TRUE(wait_until([&] { return find_view() != 0; }, SETUP_PATIENCE_SECONDS));

    std::mutex ledger_mutex;
    std::set<uint64_t> ledger;
    std::atomic<bool> closed{false};
    std::atomic<int> calls_after_close{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto host = [&](unsigned seed) {
        std::mt19937 random(seed);
        std::vector<uint64_t> mine;
        while (calls_after_close < 20000 && std::chrono::steady_clock::now() < deadline) {
            if (mine.size() < 200 && random() % 2 == 0) {
                const uint64_t slot = create_point(float(random() % 100), 0, 0);
                ASSERT_LT(slot, uint64_t(POINT_CAPACITY));
                mine.push_back(slot);
                std::lock_guard<std::mutex> hold(ledger_mutex);
                ASSERT_TRUE(ledger.insert(slot).second) << "slot " << slot << " handed out twice";
            } else if (!mine.empty()) {
                const uint64_t slot = mine.back();
                mine.pop_back();
                set_color(slot, 1, 0, 0);
                set_lifetime(slot, 5);
                update_point(slot, 1, 2, 3);
                {
                    std::lock_guard<std::mutex> hold(ledger_mutex);
                    ledger.erase(slot);
                }
                clear_point(slot);
            }
            if (closed)
                ++calls_after_close;
        }
    };
    std::thread first(host, 1u), second(host, 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(x11_request_close(x11, find_view()));
    const bool gone = wait_until([&] { return find_view() == 0; }, SETUP_PATIENCE_SECONDS);
    closed = true;
    first.join();
    second.join();
    ASSERT_TRUE(gone);
    EXPECT_GT(calls_after_close.load(), 0);

    // The render thread has ended, but the run is on until stop.
    EXPECT_TRUE(running);
    EXPECT_FALSE(start(640, 480));
    EXPECT_EQ(live_slots(), ledger);
    EXPECT_TRUE(stop());
    EXPECT_FALSE(running);

    ASSERT_TRUE(start(640, 480));
    EXPECT_TRUE(wait_until([&] { return find_view() != 0; }, SETUP_PATIENCE_SECONDS));
}

} // namespace
