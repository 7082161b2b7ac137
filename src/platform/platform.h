// The few operating-system services the library needs: a plain mutex and a
// lock over it with an acquire that goes ahead of the others, a thread with a bounded wait for its
// end, a monotonic high-resolution counter, and the file the library was loaded from.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

// The system's plain mutex, which the lock below is built on.
#if defined(_WIN32)
using system_mutex_t = CRITICAL_SECTION;
#else
using system_mutex_t = pthread_mutex_t;
#endif

void system_mutex_init(system_mutex_t& mutex);
void system_mutex_lock(system_mutex_t& mutex);
// Takes the mutex only if it is free at once; true when it was taken.
bool system_mutex_try_lock(system_mutex_t& mutex);
void system_mutex_unlock(system_mutex_t& mutex);
// Offers the rest of this thread's time slice to another thread.
void thread_yield();

// A mutex with two ways of passing it on (lock.cpp, the same on every
// system): one that goes ahead of the others, and a release that lets a
// waiter in.
struct lock_t {
    system_mutex_t mutex;
    // Threads in lock_acquire_first that do not hold the lock yet.
    std::atomic<int32_t> first_waiting;
    // Threads in lock_acquire that found the lock taken and wait for it, and
    // how many such waits have ended with the lock.
    std::atomic<int32_t> waiting;
    std::atomic<uint32_t> waits_ended;
};

void lock_init(lock_t& lock);
void lock_acquire(lock_t& lock);
// Takes the lock before any lock_acquire that has not yet begun to wait:
// those step aside until it is taken. An operating-system lock lets a thread
// that releases and retakes it in a loop keep it from a waiter for
// milliseconds.
void lock_acquire_first(lock_t& lock);
void lock_release(lock_t& lock);
// Releases the lock and, when a lock_acquire is waiting for it, returns only
// once one such waiter has had it: a thread that takes the lock again and
// again, a stretch of work at a time, lets the waiting calls in between.
void lock_release_to_waiter(lock_t& lock);

using thread_entry_t = void (*)(void* argument);
struct thread_t; // opaque; null means "no thread"

// Starts entry(argument) on a new thread at once; null on failure.
thread_t* thread_create(thread_entry_t entry, void* argument);
// Waits at most the given milliseconds; true when the thread has ended.
bool thread_wait(thread_t* thread, uint32_t milliseconds);
// Releases the handle of a thread that thread_wait saw end.
void thread_release(thread_t* thread);

// True on the thread whose end is the end of the process (the one that runs
// main): its thread-local destructors run at exit before any exit-time
// teardown. Windows ends every other thread before that teardown, so there no
// thread has anything to stop at its end, and the answer is false.
bool thread_end_ends_process();

// The cores this process may run on (its affinity), at least 1.
int usable_cores();

// Ticks per second of the counter; false on failure.
bool counter_frequency_read(int64_t& ticks_per_second);
// Current tick count; false on failure.
bool counter_read(int64_t& ticks);

// The file this library's code was loaded from (the shared library, or the
// program it is linked into); empty when the system does not say.
std::string loaded_library_path();

// Keeps every module now loaded in the process (this library, the windowing
// and GL libraries, the GL driver) loaded until the process ends, whatever
// unloads them later: a running render thread keeps its code, and their
// exit-time teardown runs only at process exit, after the handlers
// registered once they were loaded. On Windows, which ends every other
// thread before it unloads anything at exit, only this library is kept.
void pin_loaded_modules();
