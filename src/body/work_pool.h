// A few worker threads that share the frame's work that grows with the
// number of points: the caller hands out numbered tasks and takes part.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// While the pool is kept awake, a worker waits this long for the next run
// before it sleeps, and the caller as long for the workers to end theirs.
// Waking a sleeping thread costs a few hundred microseconds on a virtual
// machine, several times a short run. Only where the process may use this
// many cores or more: on fewer, a thread that waits awake keeps the caller
// or the host off their core.
constexpr double POOL_AWAKE_SECONDS = 2e-3;
constexpr int POOL_AWAKE_FROM_CORES = 4;

struct work_pool_t {
    work_pool_t() = default;
    work_pool_t(const work_pool_t&) = delete;
    work_pool_t& operator=(const work_pool_t&) = delete;
    ~work_pool_t();

    std::vector<std::thread> workers;
    // The run under way: call(context, i) does task i.
    void (*call)(void* context, size_t task) = nullptr;
    void* context = nullptr;
    size_t task_count = 0;
    std::atomic<size_t> next_task{0};
    // The run's number, whether it is open, and the workers in it, in one
    // word (its bits in work_pool.cpp): a run is open until its tasks are
    // done, workers join it only while it is open, and it waits for those
    // that joined, not for every worker. A worker that comes late finds the
    // run over and the caller does not wait for it.
    std::atomic<uint64_t> state{0};
    // Whether the process may use POOL_AWAKE_FROM_CORES cores, and whether
    // the frame keeps the workers awake now.
    bool may_wait_awake = false;
    std::atomic<bool> awake{false};
    // Sleeping, for workers between runs and for the caller at a run's end.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::atomic<size_t> sleeping{0};
    std::atomic<bool> caller_sleeping{false};
    std::atomic<bool> quitting{false};
};

// Threads that share a run: the caller and the pool's workers.
size_t pool_threads(const work_pool_t& pool);

// Runs call(context, 0) to call(context, count - 1), each once, on the
// caller and the workers, and returns when all are done. Starts the workers
// on first use: one fewer than the cores the process may use, at most
// `most_threads` in all.
void run_task_calls(work_pool_t& pool, size_t count, void (*call)(void*, size_t), void* context,
                    size_t most_threads);

// The same for task(0) to task(count - 1), without allocating.
template <typename task_t>
void run_tasks(work_pool_t& pool, size_t count, const task_t& task, size_t most_threads = 16) {
    run_task_calls(
        pool, count, [](void* context, size_t i) { (*static_cast<const task_t*>(context))(i); },
        const_cast<void*>(static_cast<const void*>(&task)), most_threads);
}

// Keeps the workers awake between runs, or lets them sleep: a frame keeps
// them awake while it makes runs one after another, and lets them sleep
// before it leaves the cores to the GL driver's own threads.
void keep_pool_awake(work_pool_t& pool, bool awake);

// Ends and joins the workers; the next run starts them again.
void stop_work_pool(work_pool_t& pool);
