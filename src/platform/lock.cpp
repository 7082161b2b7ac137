// The lock's hand-over counting, over the system's plain mutex.
#include "platform/platform.h"

void lock_init(lock_t& lock) {
    system_mutex_init(lock.mutex);
    lock.first_waiting.store(0);
    lock.waiting.store(0);
    lock.waits_ended.store(0);
}
void lock_acquire(lock_t& lock) {
    while (lock.first_waiting.load(std::memory_order_acquire) != 0)
        thread_yield();
    if (system_mutex_try_lock(lock.mutex))
        return;
    lock.waiting.fetch_add(1, std::memory_order_acq_rel);
    system_mutex_lock(lock.mutex);
    lock.waits_ended.fetch_add(1, std::memory_order_acq_rel);
    lock.waiting.fetch_sub(1, std::memory_order_acq_rel);
}
void lock_acquire_first(lock_t& lock) {
    lock.first_waiting.fetch_add(1, std::memory_order_acq_rel);
    system_mutex_lock(lock.mutex);
    lock.first_waiting.fetch_sub(1, std::memory_order_acq_rel);
}
void lock_release(lock_t& lock) {
    system_mutex_unlock(lock.mutex);
}
void lock_release_to_waiter(lock_t& lock) {
    const uint32_t ended = lock.waits_ended.load(std::memory_order_acquire);
    const bool waited = lock.waiting.load(std::memory_order_acquire) != 0;
    system_mutex_unlock(lock.mutex);
    // A waiter woken by the release needs a moment to run; without this the
    // releasing thread would mostly take the lock again before it.
    while (waited && lock.waits_ended.load(std::memory_order_acquire) == ended &&
           lock.waiting.load(std::memory_order_acquire) != 0)
        thread_yield();
}
