// The walk of the table into one record per live point, a stretch of slots
// under point_lock at a time.
#include "skyvane/render/walk.h"

#include "skyvane/render/animate.h"
#include "skyvane/shared/point_table.h"

#include <algorithm>

namespace {

constexpr uint64_t TASK_WORDS = WALK_TASK_SLOTS / 64;
constexpr uint64_t HOLD_TASKS = WALK_HOLD_SLOTS / WALK_TASK_SLOTS;
static_assert(WALK_TASK_SLOTS % 64 == 0 && WALK_HOLD_SLOTS % WALK_TASK_SLOTS == 0,
              "a stretch is whole tasks of whole words");

// The live slots of words [first, end) of live_bits, each task's words at
// its own offset: the records keep the slots' order.
struct stretch_t {
    uint64_t first;
    uint64_t end;
    size_t offsets[HOLD_TASKS + 1];
    bool changing[HOLD_TASKS];
};

size_t tasks_of(const stretch_t& stretch) {
    return static_cast<size_t>((stretch.end - stretch.first + TASK_WORDS - 1) / TASK_WORDS);
}

// The words [first, end) of the stretch's task `task`.
struct words_t {
    uint64_t first;
    uint64_t end;
};
words_t task_words(const stretch_t& stretch, size_t task) {
    const uint64_t first = stretch.first + task * TASK_WORDS;
    return words_t{first, std::min(stretch.end, first + TASK_WORDS)};
}

void walk_task(stretch_t& stretch, size_t task, std::vector<point_instance_t>& points,
               std::vector<uint64_t>& slots, double now) {
    const words_t words = task_words(stretch, task);
    size_t next = stretch.offsets[task];
    bool changing = false;
    for (uint64_t word = words.first; word < words.end; ++word)
        for (uint64_t bits = live_bits[word]; bits != 0; bits &= bits - 1) {
            const uint64_t i = word * 64 + static_cast<uint64_t>(__builtin_ctzll(bits));
            points[next] = animate_point(point_table[i], now);
            changing = changing || point_changing(point_table[i], now);
            slots[next] = i;
            ++next;
        }
    stretch.changing[task] = changing;
}

} // namespace

bool walk_points(std::vector<point_instance_t>& points, std::vector<uint64_t>& slots, double now,
                 work_pool_t& pool) {
    constexpr uint64_t HOLD_WORDS = WALK_HOLD_SLOTS / 64;
    lock_acquire_first(point_lock);
    size_t walked = 0;
    bool changing = false;
    stretch_t stretch{};
    for (stretch.first = 0; stretch.first < live_bits.size(); stretch.first += HOLD_WORDS) {
        stretch.end = std::min<uint64_t>(live_bits.size(), stretch.first + HOLD_WORDS);
        const size_t tasks = tasks_of(stretch);
        stretch.offsets[0] = walked;
        for (size_t task = 0; task < tasks; ++task) {
            size_t live = 0;
            const words_t words = task_words(stretch, task);
            for (uint64_t word = words.first; word < words.end; ++word)
                live += static_cast<size_t>(__builtin_popcountll(live_bits[word]));
            stretch.offsets[task + 1] = stretch.offsets[task] + live;
        }
        if (stretch.offsets[tasks] == walked)
            continue;
        // Grown only past the last walk's count: what the tasks write over
        // is not filled twice.
        walked = stretch.offsets[tasks];
        if (points.size() < walked) {
            points.resize(walked);
            slots.resize(walked);
        }
        // The pool is not kept awake between stretches: its threads spinning
        // then keep a host that calls all the while off the cores, and a
        // worker preempted in its task holds the lock for all.
        run_tasks(pool, tasks, [&](size_t task) { walk_task(stretch, task, points, slots, now); });
        for (size_t task = 0; task < tasks; ++task)
            changing = changing || stretch.changing[task];
        if (stretch.end < live_bits.size()) {
            lock_release_to_waiter(point_lock);
            lock_acquire_first(point_lock);
        }
    }
    lock_release(point_lock);
    points.resize(walked);
    slots.resize(walked);
    return changing;
}

uint64_t current_table_version() {
    lock_acquire_first(point_lock);
    const uint64_t version = table_version;
    lock_release(point_lock);
    return version;
}

bool walk_still_holds(const walked_records_t& walked, uint64_t version, const size_rule_t& sizes) {
    return walked.walked && !walked.changing && walked.table_version == version &&
           walked.sizes.factor == sizes.factor && walked.sizes.by_depth == sizes.by_depth &&
           walked.sizes.depth_row == sizes.depth_row;
}
