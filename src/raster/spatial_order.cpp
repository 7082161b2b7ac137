// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The Morton sort of the records, a radix pass a frame.
#include "raster/spatial_order.h"

#include "body/bucket_offsets.h"
#include "camera/finite.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

constexpr size_t CHUNK = 16384;
constexpr int BUCKET_BITS = 10;
constexpr size_t BUCKETS = size_t{1} << BUCKET_BITS;
constexpr int PASSES = 3; // of the 30 bits
// Frames between the end of one sort and the start of the next: a cloud at
// rest is not sorted over and over.
constexpr size_t FRAMES_BETWEEN_SORTS = 8;

size_t chunks_of(size_t count) {
    return (count + CHUNK - 1) / CHUNK;
}

// Ten bits spread to every third bit.
uint32_t spread(uint32_t v) {
    v = (v | v << 16) & 0x030000FFu;
    v = (v | v << 8) & 0x0300F00Fu;
    v = (v | v << 4) & 0x030C30C3u;
    v = (v | v << 2) & 0x09249249u;
    return v;
}

void begin_sort(spatial_order_t& s, const std::vector<point_instance_t>& points,
                work_pool_t& pool) {
    const size_t chunks = chunks_of(points.size());
    s.boxes.assign(chunks, spatial_box_t{});
    run_tasks(pool, chunks, [&](size_t chunk) {
        spatial_box_t box;
        const size_t end = std::min(points.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i)
            if (all_finite(points[i].position)) {
                box.low = glm::min(box.low, points[i].position);
                box.high = glm::max(box.high, points[i].position);
            }
        s.boxes[chunk] = box;
    });
    s.box = spatial_box_t{};
    for (const spatial_box_t& box : s.boxes) {
        s.box.low = glm::min(s.box.low, box.low);
        s.box.high = glm::max(s.box.high, box.high);
    }
    s.sorting.resize(points.size());
    std::iota(s.sorting.begin(), s.sorting.end(), 0u);
}

// The records lie in slot order, the sort's in another: asking for the
// position this many ahead keeps many reads under way at once.
constexpr size_t READ_AHEAD = 16;

// One stable counting pass of BUCKET_BITS bits of the records' codes as
// they are now, `sorting` into `spare`, then swapped.
void sort_pass(spatial_order_t& s, const std::vector<point_instance_t>& points, int pass,
               work_pool_t& pool) {
    const size_t count = s.sorting.size();
    const size_t chunks = chunks_of(count);
    const int shift = pass * BUCKET_BITS;
    const auto bucket = [&](size_t i) {
        if (i + READ_AHEAD < count)
            __builtin_prefetch(&points[s.sorting[i + READ_AHEAD]]);
        return (morton_code(points[s.sorting[i]].position, s.box.low, s.box.high) >> shift) &
               (BUCKETS - 1);
    };
    s.counts.assign(chunks * BUCKETS, 0);
    run_tasks(pool, chunks, [&](size_t chunk) {
        uint32_t* counts = &s.counts[chunk * BUCKETS];
        const size_t end = std::min(count, (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i)
            ++counts[bucket(i)];
    });
    bucket_offsets(s.counts.data(), chunks, BUCKETS);
    s.spare.resize(count);
    run_tasks(pool, chunks, [&](size_t chunk) {
        uint32_t* next = &s.counts[chunk * BUCKETS];
        const size_t end = std::min(count, (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i)
            s.spare[next[bucket(i)]++] = s.sorting[i];
    });
    s.sorting.swap(s.spare);
}

} // namespace

uint32_t morton_code(glm::vec3 position, glm::vec3 low, glm::vec3 high) {
    if (!all_finite(position))
        return 0;
    constexpr float MOST = static_cast<float>((1 << 10) - 1);
    const glm::vec3 extent = high - low;
    uint32_t code = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float unit = extent[axis] > 0.0f && std::isfinite(extent[axis])
                               ? (position[axis] - low[axis]) / extent[axis]
                               : 0.0f;
        const float cell = std::min(std::max(unit * MOST, 0.0f), MOST);
        code |= spread(static_cast<uint32_t>(cell)) << axis;
    }
    return code;
}

void advance_spatial_order(spatial_order_t& s, const std::vector<point_instance_t>& points,
                           work_pool_t& pool) {
    if (s.order.size() != points.size()) {
        s.order.resize(points.size());
        std::iota(s.order.begin(), s.order.end(), 0u);
        s.step = 0;
        s.frames_to_wait = 0;
        s.ordered_version = 0;
    }
    if (s.step == 0 && s.records_version != 0 && s.records_version == s.ordered_version)
        return;
    // A sort begun over another number of records no longer fits.
    if (s.step != 0 && s.sorting.size() != points.size())
        s.step = 0;
    if (s.step == 0) {
        if (s.frames_to_wait > 0) {
            --s.frames_to_wait;
            return;
        }
        begin_sort(s, points, pool);
        s.sorting_version = s.records_version;
        s.step = 1;
        return;
    }
    sort_pass(s, points, s.step - 1, pool);
    if (++s.step <= PASSES)
        return;
    s.order.swap(s.sorting);
    s.ordered_version = s.sorting_version;
    // Records at rest keep this order: the sort's two buffers are not needed
    // again until they move, and at millions of points they are megabytes.
    if (s.ordered_version != 0) {
        std::vector<uint32_t>().swap(s.sorting);
        std::vector<uint32_t>().swap(s.spare);
    }
    s.step = 0;
    s.frames_to_wait = FRAMES_BETWEEN_SORTS;
}

bool order_to_lay_out(const spatial_order_t& s, size_t count) {
    return s.step == 0 && s.records_version != 0 && s.records_version == s.ordered_version &&
           s.laid_out_version != s.records_version && s.order.size() == count;
}

void note_laid_out(spatial_order_t& s, bool done) {
    s.laid_out_version = s.records_version;
    s.laid_out = done;
}

bool records_in_order(const spatial_order_t& s) {
    return s.laid_out && s.records_version != 0 && s.laid_out_version == s.records_version;
}
