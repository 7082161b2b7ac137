// The visibility buffer's storage and its clear.
#include "raster/visibility.h"

#include <algorithm>

void clear_visibility(visibility_t& buffer, glm::ivec2 size, work_pool_t& pool) {
    const size_t pixels =
        static_cast<size_t>(std::max(size.x, 0)) * static_cast<size_t>(std::max(size.y, 0));
    if (pixels > buffer.room) {
        buffer.words.reset(new std::atomic<uint64_t>[pixels]);
        buffer.room = pixels;
    }
    buffer.size = glm::max(size, glm::ivec2(0));
    constexpr size_t ROWS_PER_TASK = 64;
    const size_t rows = static_cast<size_t>(buffer.size.y);
    run_tasks(pool, (rows + ROWS_PER_TASK - 1) / ROWS_PER_TASK, [&](size_t task) {
        const size_t width = static_cast<size_t>(buffer.size.x);
        const size_t end = std::min(rows, (task + 1) * ROWS_PER_TASK) * width;
        for (size_t i = task * ROWS_PER_TASK * width; i < end; ++i)
            buffer.words[i].store(EMPTY_PIXEL, std::memory_order_relaxed);
    });
}
