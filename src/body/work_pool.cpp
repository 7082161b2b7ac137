// The draw's worker threads and the runs of tasks they share.
#include "body/work_pool.h"

#include "platform/platform.h"

#include <algorithm>
#include <chrono>
#include <emmintrin.h>

namespace {

// The run state word: the workers in the run, whether it is open, and the
// run's number above them.
constexpr uint64_t JOINED_MASK = 0xffffffffull;
constexpr uint64_t OPEN = 1ull << 32;
constexpr int RUN_SHIFT = 33;

uint64_t run_of(uint64_t state) {
    return state >> RUN_SHIFT;
}
bool is_open(uint64_t state) {
    return (state & OPEN) != 0;
}
uint64_t joined_of(uint64_t state) {
    return state & JOINED_MASK;
}

// Whether `ready` holds within the pool's awake time, looked at between
// pauses, while the pool is kept awake; otherwise whether it holds now.
template <typename ready_t>
bool ready_soon(const work_pool_t& pool, const ready_t& ready) {
    if (!pool.awake.load(std::memory_order_relaxed))
        return ready();
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(POOL_AWAKE_SECONDS));
    for (;;) {
        // The clock costs more than many looks at the state.
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            _mm_pause();
        }
        if (!pool.awake.load(std::memory_order_relaxed) || std::chrono::steady_clock::now() > until)
            return ready();
    }
}

void take_tasks(work_pool_t& pool, void (*call)(void*, size_t), void* context, size_t count) {
    // The atomic add gives each index to one thread. Every thread stops on an index at or past
    // `count`, so the counter ends beyond it until the next run resets it.
    for (size_t i = pool.next_task.fetch_add(1); i < count; i = pool.next_task.fetch_add(1))
        call(context, i);
}

// An open run newer than `seen`, the last run this worker took part in, or
// the pool ending.
bool run_to_join(const work_pool_t& pool, uint64_t seen) {
    const uint64_t state = pool.state.load();
    return pool.quitting.load() || (is_open(state) && run_of(state) != seen);
}

// Joins the open run newer than `seen`, when there still is one, and notes
// its number in `seen`.
bool join_run(work_pool_t& pool, uint64_t& seen) {
    uint64_t state = pool.state.load();
    while (is_open(state) && run_of(state) != seen)
        if (pool.state.compare_exchange_weak(state, state + 1)) {
            seen = run_of(state);
            return true;
        }
    return false;
}

void leave_run(work_pool_t& pool) {
    const uint64_t before = pool.state.fetch_sub(1);
    if (joined_of(before) == 1 && pool.caller_sleeping.load()) {
        std::lock_guard<std::mutex> hold(pool.mutex);
        pool.finished.notify_one();
    }
}

void sleep_until_run(work_pool_t& pool, uint64_t seen) {
    std::unique_lock<std::mutex> hold(pool.mutex);
    pool.sleeping.fetch_add(1);
    pool.wake.wait(hold, [&] { return run_to_join(pool, seen); });
    pool.sleeping.fetch_sub(1);
}

// `seen` is the run under way when the worker was made: it takes part only
// in later ones.
void work(work_pool_t& pool, uint64_t seen) {
    for (;;) {
        if (!ready_soon(pool, [&] { return run_to_join(pool, seen); }))
            sleep_until_run(pool, seen);
        if (pool.quitting.load())
            return;
        // The run may have ended meanwhile: then this worker waits for the
        // next.
        if (!join_run(pool, seen))
            continue;
        take_tasks(pool, pool.call, pool.context, pool.task_count);
        leave_run(pool);
    }
}

void start_workers(work_pool_t& pool, size_t most_threads) {
    const size_t cores = static_cast<size_t>(usable_cores());
    const size_t workers = std::min(cores, most_threads) - 1;
    pool.may_wait_awake = cores >= static_cast<size_t>(POOL_AWAKE_FROM_CORES);
    for (size_t i = 0; i < workers; ++i)
        pool.workers.emplace_back(work, std::ref(pool), run_of(pool.state.load()));
}

// Every task is taken: waits for the workers in the run to end theirs, then
// closes it, so that none joins it later.
void close_run(work_pool_t& pool) {
    for (;;) {
        uint64_t state = pool.state.load();
        if (joined_of(state) == 0) {
            if (pool.state.compare_exchange_weak(state, state & ~OPEN))
                return;
            continue;
        }
        const auto all_left = [&] { return joined_of(pool.state.load()) == 0; };
        if (!ready_soon(pool, all_left)) {
            std::unique_lock<std::mutex> hold(pool.mutex);
            pool.caller_sleeping.store(true);
            pool.finished.wait(hold, all_left);
            pool.caller_sleeping.store(false);
        }
    }
}

} // namespace

work_pool_t::~work_pool_t() {
    stop_work_pool(*this);
}

size_t pool_threads(const work_pool_t& pool) {
    return pool.workers.size() + 1;
}

void run_task_calls(work_pool_t& pool, size_t count, void (*call)(void*, size_t), void* context,
                    size_t most_threads) {
    if (pool.workers.empty() && most_threads > 1)
        start_workers(pool, most_threads);
    if (pool.workers.empty() || count <= 1) {
        for (size_t i = 0; i < count; ++i)
            call(context, i);
        return;
    }
    pool.call = call;
    pool.context = context;
    pool.task_count = count;
    pool.next_task.store(0);
    pool.state.store(((run_of(pool.state.load()) + 1) << RUN_SHIFT) | OPEN);
    // Only as many sleeping workers as there are tasks besides the caller's
    // first; the lock orders the wake after their look at the state.
    if (pool.sleeping.load() > 0) {
        { std::lock_guard<std::mutex> hold(pool.mutex); }
        const size_t helpers = std::min(pool.workers.size(), count - 1);
        if (helpers == pool.workers.size())
            pool.wake.notify_all();
        else
            for (size_t i = 0; i < helpers; ++i)
                pool.wake.notify_one();
    }
    take_tasks(pool, call, context, count);
    close_run(pool);
}

void keep_pool_awake(work_pool_t& pool, bool awake) {
    pool.awake.store(awake && pool.may_wait_awake, std::memory_order_relaxed);
}

void stop_work_pool(work_pool_t& pool) {
    {
        std::lock_guard<std::mutex> hold(pool.mutex);
        pool.quitting.store(true);
    }
    pool.wake.notify_all();
    for (std::thread& worker : pool.workers)
        worker.join();
    pool.workers.clear();
    pool.quitting.store(false);
}
