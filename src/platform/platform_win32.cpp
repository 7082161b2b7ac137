// The platform's services on Windows: critical sections, threads, the
// performance counter and the module table.
#include "platform/platform.h"

void system_mutex_init(system_mutex_t& mutex) {
    InitializeCriticalSection(&mutex);
}
void system_mutex_lock(system_mutex_t& mutex) {
    EnterCriticalSection(&mutex);
}
// A critical section is recursive: the thread that already owns it succeeds here again, and must
// then unlock once for each time it took it.
bool system_mutex_try_lock(system_mutex_t& mutex) {
    return TryEnterCriticalSection(&mutex) != 0;
}
void system_mutex_unlock(system_mutex_t& mutex) {
    LeaveCriticalSection(&mutex);
}
void thread_yield() {
    SwitchToThread();
}

// One heap record per thread, shared by the creator and run_thread, and freed by thread_release.
struct thread_t {
    HANDLE handle;
    thread_entry_t entry;
    void* argument;
};

static DWORD WINAPI run_thread(LPVOID raw) {
    auto* thread = static_cast<thread_t*>(raw);
    thread->entry(thread->argument);
    return 0;
}

thread_t* thread_create(thread_entry_t entry, void* argument) {
    auto* thread = new thread_t{nullptr, entry, argument};
    // The new thread may run before its handle is stored here; run_thread reads only entry and
    // argument, which are set already.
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
    // A thread's handle stays signalled once it has ended, so later waits also return true at
    // once. A wait of 0 only asks, and 0xFFFFFFFF is INFINITE, a wait with no limit.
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
    // Each step clears the lowest set bit, so the loop runs once per usable core: 1011 becomes
    // 1010, 1000, then 0, which counts 3.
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
    // The function's own address stands in for a module name, so this finds the module holding
    // this code, be it a DLL or the program. The reference count is left alone, so there is no
    // handle to free.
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
    // The pin lasts until the process ends, so self needs no release.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&pin_loaded_modules), &self);
}
