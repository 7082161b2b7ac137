// The platform's services on POSIX systems: pthreads, the monotonic clock
// and the dynamic loader.
#include "platform/platform.h"

#include <cerrno>
#include <ctime>
#include <dlfcn.h>
#include <link.h>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

void system_mutex_init(system_mutex_t& mutex) {
    pthread_mutex_init(&mutex, nullptr);
}
void system_mutex_lock(system_mutex_t& mutex) {
    pthread_mutex_lock(&mutex);
}
bool system_mutex_try_lock(system_mutex_t& mutex) {
    return pthread_mutex_trylock(&mutex) == 0;
}
void system_mutex_unlock(system_mutex_t& mutex) {
    pthread_mutex_unlock(&mutex);
}
void thread_yield() {
    sched_yield();
}

struct thread_t {
    pthread_t id;
    thread_entry_t entry;
    void* argument;
    bool joined;
};

static void* run_thread(void* raw) {
    auto* thread = static_cast<thread_t*>(raw);
    thread->entry(thread->argument);
    return nullptr;
}

thread_t* thread_create(thread_entry_t entry, void* argument) {
    auto* thread = new thread_t{pthread_t{}, entry, argument, false};
    if (pthread_create(&thread->id, nullptr, run_thread, thread) != 0) {
        delete thread;
        return nullptr;
    }
    return thread;
}

bool thread_wait(thread_t* thread, uint32_t milliseconds) {
    if (thread == nullptr)
        return false;
    if (thread->joined)
        return true;
    // pthread_timedjoin_np measures its deadline on the realtime clock.
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    int result;
    do {
        result = pthread_timedjoin_np(thread->id, nullptr, &deadline);
    } while (result == EINTR);
    thread->joined = result == 0;
    return thread->joined;
}

void thread_release(thread_t* thread) {
    if (thread != nullptr && thread->joined)
        delete thread;
}

int usable_cores() {
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) != 0)
        return 1;
    return CPU_COUNT(&usable) > 0 ? CPU_COUNT(&usable) : 1;
}

bool thread_end_ends_process() {
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

bool counter_frequency_read(int64_t& ticks_per_second) {
    ticks_per_second = 1000000000;
    return true;
}

bool counter_read(int64_t& ticks) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return false;
    ticks = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return true;
}

std::string loaded_library_path() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&loaded_library_path), &info) == 0 ||
        info.dli_fname == nullptr)
        return std::string();
    return info.dli_fname;
}

namespace {

int note_module(dl_phdr_info* info, size_t /*size*/, void* data) {
    // The main program has an empty name; it is never unloaded anyway.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
    return 0;
}

} // namespace

// The walk holds the loader's list lock, which a dlopen or dlclose on another
// thread may wait for while holding the loader's own lock; a dlopen inside
// the walk would wait for that one in turn. So the modules are pinned after it.
void pin_loaded_modules() {
    std::vector<std::string> modules;
    dl_iterate_phdr(note_module, &modules);
    for (const std::string& module : modules)
        dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
