// How much memory this process holds, GL driver and all.
#pragma once

#include <cstddef>
#include <cstdio>
#include <unistd.h>

// Bytes of this process's pages resident in memory, from /proc/self/statm;
// 0 where it cannot be read.
inline size_t resident_bytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        return 0;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
