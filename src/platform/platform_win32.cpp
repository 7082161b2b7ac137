#include "platform/platform.h"

void lock_init(lock_t& lock) {
    InitializeCriticalSection(&lock.section);
    lock.first_waiting.store(0);
    lock.waiting.store(0);
    lock.waits_ended.store(0);
}
void lock_delete(lock_t& lock) {
    DeleteCriticalSection(&lock.section);
}
void lock_acquire(lock_t& lock) {
    while (lock.first_waiting.load(std::memory_order_acquire) != 0)
        SwitchToThread();
    if (TryEnterCriticalSection(&lock.section) != 0)
        return;
    lock.waiting.fetch_add(1, std::memory_order_acq_rel);
    EnterCriticalSection(&lock.section);
    lock.waits_ended.fetch_add(1, std::memory_order_acq_rel);
    lock.waiting.fetch_sub(1, std::memory_order_acq_rel);
}
void lock_acquire_first(lock_t& lock) {
    lock.first_waiting.fetch_add(1, std::memory_order_acq_rel);
    EnterCriticalSection(&lock.section);
    lock.first_waiting.fetch_sub(1, std::memory_order_acq_rel);
}
bool lock_try_acquire(lock_t& lock) {
    return TryEnterCriticalSection(&lock.section) != 0;
}
void lock_release(lock_t& lock) {
    LeaveCriticalSection(&lock.section);
}
void lock_release_to_waiter(lock_t& lock) {
    const uint32_t ended = lock.waits_ended.load(std::memory_order_acquire);
    const bool waited = lock.waiting.load(std::memory_order_acquire) != 0;
    LeaveCriticalSection(&lock.section);
    // A waiter woken by the release needs a moment to run; without this the
    // releasing thread would mostly take the lock again before it.
    while (waited && lock.waits_ended.load(std::memory_order_acquire) == ended &&
           lock.waiting.load(std::memory_order_acquire) != 0)
        SwitchToThread();
}

struct thread_t {
    HANDLE handle;
    thread_entry_t entry;
    void* argument;
};

static DWORD WINAPI run_thread(LPVOID raw) {
    auto* thread = static_cast<thread_t*>(raw);
    return thread->entry(thread->argument);
}

thread_t* thread_create(thread_entry_t entry, void* argument) {
    auto* thread = new thread_t{nullptr, entry, argument};
    thread->handle = CreateThread(nullptr, 0, run_thread, thread, 0, nullptr);
    if (thread->handle == nullptr) {
        delete thread;
        return nullptr;
    }
    return thread;
}

bool thread_wait(thread_t* thread, uint32_t milliseconds) {
    if (thread == nullptr)
        return false;
    return WaitForSingleObject(thread->handle, milliseconds) == WAIT_OBJECT_0;
}

void thread_release(thread_t* thread) {
    if (thread == nullptr)
        return;
    CloseHandle(thread->handle);
    delete thread;
}

int usable_cores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return 1;
    int count = 0;
    for (; process != 0; process &= process - 1)
        ++count;
    return count;
}

bool thread_end_ends_process() {
    return false;
}

bool counter_frequency_read(int64_t& ticks_per_second) {
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) == 0)
        return false;
    ticks_per_second = frequency.QuadPart;
    return true;
}

bool counter_read(int64_t& ticks) {
    LARGE_INTEGER count;
    if (QueryPerformanceCounter(&count) == 0)
        return false;
    ticks = count.QuadPart;
    return true;
}

std::string loaded_library_path() {
    HMODULE self = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&loaded_library_path), &self) == 0)
        return std::string();
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    return std::string(path, length);
}

void pin_loaded_modules() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&pin_loaded_modules), &self);
}
