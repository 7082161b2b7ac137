// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The visibility buffer's storage and its clear.
#include "raster/visibility.h"

#include <algorithm>

void clear_visibility(visibility_t& buffer, glm::ivec2 size, work_pool_t& pool) {
    size = glm::max(size, glm::ivec2(0));
    const size_t pixels = static_cast<size_t>(size.x) * static_cast<size_t>(size.y);
    pixel_rect_t clear = buffer.touched;
    if (size != buffer.size || pixels > buffer.room) {
        if (pixels > buffer.room) {
            buffer.words.reset(new std::atomic<uint64_t>[pixels]);
            buffer.room = pixels;
        }
        buffer.size = size;
        clear = pixel_rect_t{0, 0, size.x - 1, size.y - 1};
    }
    buffer.touched = pixel_rect_t{};
    if (clear.empty())
        return;
    constexpr int ROWS_PER_TASK = 32;
    const int rows = clear.y1 - clear.y0 + 1;
    run_tasks(pool, static_cast<size_t>((rows + ROWS_PER_TASK - 1) / ROWS_PER_TASK),
              [&](size_t task) {
                  const int first = clear.y0 + static_cast<int>(task) * ROWS_PER_TASK;
                  const int last = std::min(first + ROWS_PER_TASK - 1, clear.y1);
                  for (int y = first; y <= last; ++y)
                      for (int x = clear.x0; x <= clear.x1; ++x)
                          buffer.at(x, y).store(EMPTY_PIXEL, std::memory_order_relaxed);
              });
}
