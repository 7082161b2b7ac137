// The platform layer: the lock's hand-overs, threads and the counter.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Another thread's lock_acquire waits while the lock is held and gets it once
// it is released.
TEST(Lock, AcquireWaitsWhileAnotherThreadHoldsIt) {
    lock_t lock;
    lock_init(lock);
    lock_acquire(lock);
    std::atomic<bool> taken{false};
    std::thread other([&] {
        lock_acquire(lock);
        taken = true;
        lock_release(lock);
    });
    while (lock.waiting.load() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(taken);
    lock_release(lock);
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(lock.waiting.load(), 0);
}

// A waiter in lock_acquire_first gets the lock before a thread that starts
// calling lock_acquire after it began to wait, however often that one tries.
TEST(Lock, AcquireFirstGoesAheadOfLaterAcquires) {
    lock_t lock;
    lock_init(lock);
    std::vector<char> order; // written under the lock
    lock_acquire(lock);
    std::thread first([&] {
        lock_acquire_first(lock);
        order.push_back('F');
        lock_release(lock);
    });
    while (lock.first_waiting.load() == 0)
        std::this_thread::yield();
    std::atomic<bool> stop_looping{false};
    std::thread looping([&] {
        while (!stop_looping) {
            lock_acquire(lock);
            if (order.empty() || order.back() != 'L')
                order.push_back('L');
            lock_release(lock);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock_release(lock);
    first.join();
    stop_looping = true;
    looping.join();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), 'F');
    EXPECT_EQ(lock.first_waiting.load(), 0);
}

// A thread that takes the lock over and over, a stretch of work at a time,
// lets a thread waiting in lock_acquire in between: after each hand-over the
// waiter has had the lock, however soon the first one retakes it.
TEST(Lock, ReleaseToWaiterLetsEveryWaitingAcquireInBeforeTheNextStretch) {
    lock_t lock;
    lock_init(lock);
    std::vector<char> order; // written under the lock
    for (int stretch = 0; stretch < 20; ++stretch) {
        lock_acquire_first(lock);
        order.push_back('S');
        std::thread waiter([&] {
            lock_acquire(lock);
            order.push_back('W');
            lock_release(lock);
        });
        while (lock.waiting.load() == 0)
            std::this_thread::yield();
        lock_release_to_waiter(lock);
        lock_acquire_first(lock);
        order.push_back('S');
        lock_release(lock);
        waiter.join();
    }
    const std::string expected = [] {
        std::string s;
        for (int i = 0; i < 20; ++i)
            s += "SWS";
        return s;
    }();
    EXPECT_EQ(std::string(order.begin(), order.end()), expected);
    // Without a waiter the hand-over is a plain release: another thread
    // takes the lock after it.
    lock_acquire(lock);
    lock_release_to_waiter(lock);
    std::thread([&] {
        lock_acquire(lock);
        order.push_back('A');
        lock_release(lock);
    }).join();
    EXPECT_EQ(order.back(), 'A');
}

std::atomic<bool> release_worker{false};

void wait_for_release(void*) {
    while (!release_worker)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Thread, WaitTimesOutOnALiveThreadAndSucceedsOnceItEnds) {
    release_worker = false;
    thread_t* thread = thread_create(wait_for_release, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(thread_wait(thread, 20));
    release_worker = true;
    EXPECT_TRUE(thread_wait(thread, 5000));
    EXPECT_TRUE(thread_wait(thread, 0)); // an ended thread stays ended
    thread_release(thread);
}

// A wait that gives up must have waited: stop relies on the full timeout to
// let a render thread finish its last frame.
TEST(Thread, WaitThatTimesOutLastsItsTimeout) {
    release_worker = false;
    thread_t* thread = thread_create(wait_for_release, nullptr);
    ASSERT_NE(thread, nullptr);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread_wait(thread, 200));
    const auto waited = std::chrono::steady_clock::now() - before;
    // Windows may end a wait up to one scheduler tick (15.6 ms) early.
    EXPECT_GE(waited, std::chrono::milliseconds(200 - 16));
    release_worker = true;
    EXPECT_TRUE(thread_wait(thread, 5000));
    thread_release(thread);
}

TEST(Thread, WaitOnNoThreadFails) {
    EXPECT_FALSE(thread_wait(nullptr, 0));
}

void store_argument(void* argument) {
    *static_cast<int*>(argument) = 42;
}

TEST(Thread, PassesItsArgument) {
    int value = 0;
    thread_t* thread = thread_create(store_argument, &value);
    ASSERT_TRUE(thread_wait(thread, 5000));
    thread_release(thread);
    EXPECT_EQ(value, 42);
}

TEST(Counter, IsMonotonicAndAgreesAcrossThreads) {
    int64_t frequency = 0;
    ASSERT_TRUE(counter_frequency_read(frequency));
    ASSERT_GT(frequency, 1000000); // sub-microsecond resolution
    int64_t first = 0, second = 0, third = 0;
    ASSERT_TRUE(counter_read(first));
    std::thread([&] { counter_read(second); }).join();
    ASSERT_TRUE(counter_read(third));
    EXPECT_LE(first, second);
    EXPECT_LE(second, third);
}

// Ticks over the frequency are seconds, also between a reading on one thread
// and one on another.
TEST(Counter, TicksOverFrequencyAreSecondsAcrossThreads) {
    int64_t frequency = 0;
    ASSERT_TRUE(counter_frequency_read(frequency));
    const auto wall_before = std::chrono::steady_clock::now();
    int64_t here = 0, there = 0;
    ASSERT_TRUE(counter_read(here));
    std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        counter_read(there);
    }).join();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    const double counted = static_cast<double>(there - here) / static_cast<double>(frequency);
    EXPECT_GE(counted, 0.2 - 0.016);
    EXPECT_LE(counted, wall + 1e-3);
}

} // namespace
