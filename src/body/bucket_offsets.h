// The step between a parallel radix pass's counting and its scatter.
#pragma once

#include <cstddef>
#include <cstdint>

// counts holds, chunk by chunk, how many items of each of `buckets` buckets
// the chunk has. Turns each into where that chunk's first item of the
// bucket goes: all of bucket 0 in chunk order, then bucket 1, and so on, so
// the scatter keeps the items' order within a bucket. Returns the total.
inline uint32_t bucket_offsets(uint32_t* counts, size_t chunks, size_t buckets) {
    uint32_t total = 0;
    for (size_t b = 0; b < buckets; ++b)
        for (size_t chunk = 0; chunk < chunks; ++chunk) {
            uint32_t& count = counts[chunk * buckets + b];
            const uint32_t n = count;
            count = total;
            total += n;
        }
    return total;
}
