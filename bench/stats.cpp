// Summaries and histograms of timings.
#include "stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Samples are summarised in two ways: summarize sorts a whole vector for exact figures, while
// record, merge and percentile_seconds work on fixed log-scale buckets. bucket_of and
// bucket_middle are inverses up to rounding and must change together, along with
// HISTOGRAM_BUCKETS. Both ways turn a percentile into a position through rank_of.
constexpr uint64_t EXACT = 64;
constexpr int SUB_BITS = 5;

size_t bucket_of(uint64_t ns) {
    if (ns < EXACT)
        return static_cast<size_t>(ns);
    // 100 has its top bit at power 6; shifted right by 1 it is 50, whose low five bits are 18, so
    // it lands in bucket 64 + 0 + 18 = 82.
    const int power = 63 - __builtin_clzll(ns);
    const uint64_t sub = (ns >> (power - SUB_BITS)) & ((1u << SUB_BITS) - 1);
    return EXACT + static_cast<size_t>(power - 6) * (1u << SUB_BITS) + static_cast<size_t>(sub);
}

double bucket_middle(size_t bucket) {
    if (bucket < EXACT)
        return static_cast<double>(bucket);
    const size_t above = bucket - EXACT;
    const int power = static_cast<int>(above >> SUB_BITS) + 6;
    const double width = std::ldexp(1.0, power - SUB_BITS);
    // Bucket 82 gives power 6 and width 2, so it starts at 64 + 18 * 2 = 100 and its middle is
    // 101.
    const double low = std::ldexp(1.0, power) + static_cast<double>(above & 31) * width;
    return low + width / 2;
}

size_t rank_of(size_t count, double q) {
    const double rank = std::ceil(q * static_cast<double>(count));
    // Ranks count from 1, so q = 0 still picks the smallest sample. The count must not be zero,
    // and both callers return early for that.
    return std::clamp<size_t>(static_cast<size_t>(rank), 1, count);
}

} // namespace

summary_t summarize(std::vector<double> samples) {
    if (samples.empty())
        return summary_t{0, 0, 0, 0, 0};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double sum = std::accumulate(samples.begin(), samples.end(), 0.0);
    return summary_t{n, sum / static_cast<double>(n), samples[rank_of(n, 0.5) - 1],
                     samples[rank_of(n, 0.99) - 1], samples.back()};
}

// Adds to what is already there, so the histogram must be zeroed before its first sample.
void record(histogram_t& histogram, uint64_t nanoseconds) {
    ++histogram.buckets[bucket_of(nanoseconds)];
    ++histogram.count;
    histogram.max_ns = std::max(histogram.max_ns, nanoseconds);
}

void merge(histogram_t& into, const histogram_t& from) {
    for (size_t b = 0; b < HISTOGRAM_BUCKETS; ++b)
        into.buckets[b] += from.buckets[b];
    into.count += from.count;
    into.max_ns = std::max(into.max_ns, from.max_ns);
}

double percentile_seconds(const histogram_t& histogram, double q) {
    if (histogram.count == 0)
        return 0;
    const uint64_t rank = rank_of(histogram.count, q);
    uint64_t seen = 0;
    for (size_t b = 0; b < HISTOGRAM_BUCKETS; ++b) {
        seen += histogram.buckets[b];
        // The cap matters in a sparse bucket: a lone sample of 100 ns has the middle 101 but
        // reports 100.
        if (seen >= rank)
            return std::min(bucket_middle(b), static_cast<double>(histogram.max_ns)) * 1e-9;
    }
    return static_cast<double>(histogram.max_ns) * 1e-9;
}
