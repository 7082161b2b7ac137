// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The visibility buffer the CPU way splats into: one 64-bit word per window
// pixel, the depth of the nearest sphere surface there in the high bits,
// its record below them and how squarely it faces the eye in the lowest
// byte, so that the smaller word is the one shown.
#pragma once

#include "body/work_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <memory>

// A pixel no point reaches.
constexpr uint64_t EMPTY_PIXEL = ~uint64_t{0};

// Pixels from (x0, y0) to (x1, y1) inclusive; empty when x0 > x1.
struct pixel_rect_t {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;

    bool empty() const { return x0 > x1 || y0 > y1; }
    void add(const pixel_rect_t& other) {
        if (other.empty())
            return;
        if (empty()) {
            *this = other;
            return;
        }
        x0 = std::min(x0, other.x0);
        y0 = std::min(y0, other.y0);
        x1 = std::max(x1, other.x1);
        y1 = std::max(y1, other.y1);
    }
};

// Rows from the bottom, as GL numbers them. Only `touched` may hold words
// other than EMPTY_PIXEL, so that a frame of few points clears, resolves
// and shows only the part of the window they reach.
struct visibility_t {
    glm::ivec2 size{0};
    size_t room = 0; // words allocated
    pixel_rect_t touched;
    std::unique_ptr<std::atomic<uint64_t>[]> words;

    std::atomic<uint64_t>& at(int x, int y) {
        return words[static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)];
    }
    uint64_t read(int x, int y) const {
        return words[static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)]
            .load(std::memory_order_relaxed);
    }
};

// Records a word can name: 26 bits. The depth's float bits take 30 (a
// depth in [0, 2) leaves the top two clear) and the facing a byte.
constexpr uint64_t WORD_RECORDS = uint64_t{1} << 26;
constexpr int WORD_DEPTH_SHIFT = 34;
constexpr int WORD_RECORD_SHIFT = 8;
// Steps of the facing byte: a surface turned `facing` (a cosine in [0, 1])
// toward the eye keeps round(facing * FACING_STEPS).
constexpr float FACING_STEPS = 255.0f;

// The word of a surface at window depth `depth` (in [0, 1]: the bit patterns
// of non-negative floats order as the numbers do) of record `record` (below
// WORD_RECORDS), turned `facing_step` toward the eye. Of two surfaces at the
// same depth the record drawn first, the lower, wins, as GL's depth test
// keeps the first; a record meets itself at a pixel only once.
inline uint64_t pixel_word(float depth, uint32_t record, uint32_t facing_step) {
    uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    return uint64_t{std::min(bits, 0x3FFFFFFFu)} << WORD_DEPTH_SHIFT |
           uint64_t{record} << WORD_RECORD_SHIFT | facing_step;
}

inline float word_depth(uint64_t word) {
    const uint32_t bits = static_cast<uint32_t>(word >> WORD_DEPTH_SHIFT);
    float depth = 0.0f;
    std::memcpy(&depth, &bits, sizeof depth);
    return depth;
}

inline uint32_t word_record(uint64_t word) {
    return static_cast<uint32_t>((word >> WORD_RECORD_SHIFT) & (WORD_RECORDS - 1));
}

inline uint32_t word_facing_step(uint64_t word) {
    return static_cast<uint32_t>(word & 0xFFu);
}

// Keeps the smaller of the pixel's word and `word`.
inline void splat_word(std::atomic<uint64_t>& pixel, uint64_t word) {
    uint64_t seen = pixel.load(std::memory_order_relaxed);
    while (word < seen && !pixel.compare_exchange_weak(seen, word, std::memory_order_relaxed))
        ;
}

// Sizes the buffer for a window of `size` pixels (kept room is reused) and
// empties every pixel: those touched and not emptied by a resolve since (a
// frame given up after its splat), or all when the size changed.
void clear_visibility(visibility_t& buffer, glm::ivec2 size, work_pool_t& pool);
