// Distributions of timings: an exact summary of a few samples, and a
// bounded-memory histogram for the millions of point calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct summary_t {
    size_t count;
    double mean;
    double p50;
    double p99;
    double max;
};

// Nearest-rank percentiles of the samples; all zero for no samples.
summary_t summarize(std::vector<double> samples);

// Latencies in nanoseconds, exact below 64 ns and within 1/32 above: 32
// buckets per power of two.
constexpr size_t HISTOGRAM_BUCKETS = 64 + 58 * 32;
struct histogram_t {
    std::array<uint64_t, HISTOGRAM_BUCKETS> buckets;
    uint64_t count;
    uint64_t max_ns;
};

void record(histogram_t& histogram, uint64_t nanoseconds);
void merge(histogram_t& into, const histogram_t& from);
// The middle of the bucket that holds the q-th sample (q in 0..1), never above
// the largest sample; 0 for an empty histogram.
double percentile_seconds(const histogram_t& histogram, double q);
