// Reading this process's resident memory.
#include "memory.h"

#include <cstdio>
#include <unistd.h>

// Takes the second number of statm, which counts resident pages, and multiplies it by the page
// size; a failed open or parse yields 0.
double resident_bytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}
