// The draw's worker threads and the runs of tasks they share.
#include "body/work_pool.h"

#include "platform/platform.h"

#include <algorithm>

namespace {

void take_tasks(work_pool_t& pool, void (*call)(void*, size_t), void* context, size_t count) {
    for (size_t i = pool.next_task.fetch_add(1); i < count; i = pool.next_task.fetch_add(1))
        call(context, i);
}

// `seen` is the round under way when the worker was made: it takes part
// only in later ones.
void work(work_pool_t& pool, size_t seen) {
    std::unique_lock<std::mutex> hold(pool.mutex);
    for (;;) {
        pool.wake.wait(hold, [&] { return pool.quitting || (pool.open && pool.round != seen); });
        if (pool.quitting)
            return;
        seen = pool.round;
        ++pool.joined;
        void (*call)(void*, size_t) = pool.call;
        void* context = pool.context;
        const size_t count = pool.task_count;
        hold.unlock();
        take_tasks(pool, call, context, count);
        hold.lock();
        if (--pool.joined == 0)
            pool.finished.notify_one();
    }
}

void start_workers(work_pool_t& pool, size_t most_threads) {
    const size_t cores = static_cast<size_t>(usable_cores());
    const size_t workers = std::min(cores, most_threads) - 1;
    for (size_t i = 0; i < workers; ++i)
        pool.workers.emplace_back(work, std::ref(pool), pool.round);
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
    {
        std::lock_guard<std::mutex> hold(pool.mutex);
        pool.call = call;
        pool.context = context;
        pool.task_count = count;
        pool.next_task.store(0);
        pool.open = true;
        ++pool.round;
    }
    // Only as many workers as there are tasks besides the caller's first.
    const size_t helpers = std::min(pool.workers.size(), count - 1);
    if (helpers == pool.workers.size())
        pool.wake.notify_all();
    else
        for (size_t i = 0; i < helpers; ++i)
            pool.wake.notify_one();
    take_tasks(pool, call, context, count);
    // Every task is taken now; those under way belong to workers that joined.
    std::unique_lock<std::mutex> hold(pool.mutex);
    pool.finished.wait(hold, [&] { return pool.joined == 0; });
    pool.open = false;
    pool.call = nullptr;
    pool.context = nullptr;
}

void stop_work_pool(work_pool_t& pool) {
    {
        std::lock_guard<std::mutex> hold(pool.mutex);
        pool.quitting = true;
    }
    pool.wake.notify_all();
    for (std::thread& worker : pool.workers)
        worker.join();
    pool.workers.clear();
    pool.quitting = false;
}
