// A few worker threads that share the frame's work that grows with the
// number of points: the caller hands out numbered tasks and takes part.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

struct work_pool_t {
    work_pool_t() = default;
    work_pool_t(const work_pool_t&) = delete;
    work_pool_t& operator=(const work_pool_t&) = delete;
    ~work_pool_t();

    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    // The run under way: call(context, i) does task i.
    void (*call)(void* context, size_t task) = nullptr;
    void* context = nullptr;
    size_t task_count = 0;
    std::atomic<size_t> next_task{0};
    size_t round = 0; // counts the runs, so a worker takes part in each once
    // A run is open until its tasks are done. Workers join it only while it
    // is open, and it waits for those that joined, not for every worker: a
    // worker the scheduler wakes late finds the run over, and the caller
    // does not wait for it.
    bool open = false;
    size_t joined = 0; // workers in the open run, not yet out of it
    bool quitting = false;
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

// Ends and joins the workers; the next run starts them again.
void stop_work_pool(work_pool_t& pool);
