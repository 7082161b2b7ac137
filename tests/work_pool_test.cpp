// The draw's worker threads: every task of a run is done exactly once before
// the run returns, run after run, and after the workers were stopped.
#include "body/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Runs `count` tasks that each count themselves, and expects every one once.
void expect_each_once(work_pool_t& pool, size_t count, size_t most_threads) {
    std::vector<std::atomic<int>> done(count);
    run_tasks(
        pool, count, [&](size_t i) { done[i].fetch_add(1); }, most_threads);
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(done[i].load(), 1) << "task " << i << " of " << count;
}

TEST(WorkPool, RunsEveryTaskOnceBeforeReturning) {
    for (const size_t most_threads : {1u, 2u, 16u}) {
        work_pool_t pool;
        for (const size_t count : {0u, 1u, 3u, 64u, 5000u})
            for (int round = 0; round < 20; ++round)
                expect_each_once(pool, count, most_threads);
        EXPECT_LE(pool_threads(pool), most_threads);
    }
}

// Waiting awake is for machines of several cores; the tests allow it on
// any, so that a two-core machine tests it too.
void keep_awake_on_any_machine(work_pool_t& pool, bool awake) {
    pool.may_wait_awake = true;
    keep_pool_awake(pool, awake);
}

// A run of fewer tasks than workers wakes only some of them, and one that
// the caller finishes alone ends before any wakes: workers woken late for
// a run that is over must sit out, not run its tasks or the next run's
// twice. Runs of every size round the worker count follow back to back,
// with the workers sleeping between runs and kept awake, and let sleep
// again halfway.
TEST(WorkPool, RunsOfFewTasksFollowEachOther) {
    for (const bool awake : {false, true}) {
        work_pool_t pool;
        expect_each_once(pool, 1, 8);
        keep_awake_on_any_machine(pool, awake);
        const size_t workers = pool_threads(pool) - 1;
        for (int round = 0; round < 300; ++round) {
            if (round == 150)
                keep_pool_awake(pool, false);
            for (const size_t count : {size_t{1}, size_t{2}, workers, workers + 1, workers + 2})
                expect_each_once(pool, count, 8);
        }
    }
}

// Workers started again after a stop take part in the next run, not in the
// rounds before it; a stop ends workers kept awake as well as sleeping ones.
TEST(WorkPool, StartsAgainAfterAStop) {
    for (const bool awake : {false, true}) {
        work_pool_t pool;
        for (int cycle = 0; cycle < 20; ++cycle) {
            expect_each_once(pool, 200, 4);
            keep_awake_on_any_machine(pool, awake);
            expect_each_once(pool, 3, 4);
            stop_work_pool(pool);
            EXPECT_EQ(pool_threads(pool), 1u);
        }
    }
}

} // namespace
