// src/cull/ holds the culling: which records a frame draws, by which path, and which it
// leaves out as hidden behind others.
// The CPU culling of points hidden behind nearer opaque ones, over tiles of
// the window, front to back.
#include "cull/occlusion.h"

#include "body/bucket_offsets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float NO_COVER = std::numeric_limits<float>::infinity();
// Buckets of the front-to-back order: nearer buckets first, each in record
// order. A point tested before a nearer one of its bucket only loses a
// chance to be left out.
constexpr size_t BUCKETS = 1024;
constexpr size_t CHUNK = 16384;
// How far, in pixels, the frame's float arithmetic may put an outline from
// where the shader finds it.
constexpr float PIXEL_MARGIN = 0.1f;
// Points at most this many pixels across are small.
constexpr float SMALL_PIXELS = 48.0f;
// Steps of the 24-bit depth buffer that the shader's depth may round by:
// a point is left out only when it is further behind its cover than that.
constexpr float DEPTH_STEPS = 4.0f;

size_t chunks_of(size_t count) {
    return (count + CHUNK - 1) / CHUNK;
}

bool tested(const placed_point_t& p) {
    return p.path == point_path_t::sprite || p.path == point_path_t::quad;
}

// A sphere as the tiles see it, from the eye along its rays: a ray that
// passes h from the centre meets the surface first at
// sqrt(d^2 - h^2) - sqrt(r^2 - h^2), which grows with h.
struct sphere_t {
    glm::vec2 plane;
    float d2;
    float r2;
    float distance;
    float inner; // h below which a ray surely meets it
    float outer; // h from which a ray surely misses it
};

float first_hit(const sphere_t& s, float h) {
    const float h2 = h * h;
    return std::sqrt(std::max(s.d2 - h2, 0.0f)) - std::sqrt(std::max(s.r2 - h2, 0.0f));
}

// The nearest and farthest that rays through a rectangle of the image
// plane (x/-z, y/-z) pass from the centre. The angle between two rays is
// at most the distance of their points on the plane, and at least that
// distance over 1 + s^2, s the larger distance of the two from the axis.
struct passing_t {
    float nearest;
    float farthest;
};

passing_t passing(const sphere_t& s, glm::vec4 rect) {
    const glm::vec2 low(rect.x, rect.y);
    const glm::vec2 high(rect.z, rect.w);
    const glm::vec2 near_gap = glm::max(glm::max(low - s.plane, s.plane - high), glm::vec2(0.0f));
    const glm::vec2 far_gap = glm::max(glm::abs(low - s.plane), glm::abs(high - s.plane));
    const glm::vec2 far_corner = glm::max(glm::abs(low), glm::abs(high));
    const float widest = std::max(glm::dot(far_corner, far_corner), glm::dot(s.plane, s.plane));
    const float least_angle = std::min(glm::length(near_gap) / (1.0f + widest), 1.5f);
    const float most_angle = std::min(glm::length(far_gap), 1.0f);
    // sin(a) >= a - a^3/6, and sin(a) <= a.
    return passing_t{s.distance * least_angle * (1.0f - least_angle * least_angle / 6.0f),
                     s.distance * most_angle};
}

// The nearest the sphere can be where rays pass `h` from its centre or
// further, less the depth buffer's rounding there (`depth_step` per unit of
// distance squared).
float nearest_behind_at(const sphere_t& s, float h, float depth_step) {
    const float t = first_hit(s, std::min(h, std::sqrt(s.r2)));
    return t - DEPTH_STEPS * depth_step * t * t - 1.0e-5f * t;
}

sphere_t sphere_of(const point_view_t& view, const placed_point_t& p) {
    sphere_t s{};
    s.plane = p.plane;
    s.distance = p.distance;
    s.d2 = p.distance * p.distance;
    s.r2 = p.radius * p.radius;
    const float slack = p.distance * PIXEL_MARGIN / view.pixels_per_unit;
    s.inner = p.radius * (1.0f - 1.0e-4f) - slack;
    s.outer = p.radius * (1.0f + 1.0e-4f) + slack;
    return s;
}

// A small point's one cover distance for all its tiles, and its outline as two circles in window
// pixels. A ray within angle asin(r/d) of the centre's meets the sphere, and the angle is at most
// the distance on the image plane; the outline reaches furthest from the
// centre's projection straight away from the view axis.
void describe_small(const point_view_t& view, const placed_point_t& p, cull_entry_t& e) {
    const sphere_t s = sphere_of(view, p);
    const float least = std::min(view.plane_pixels.x, view.plane_pixels.y);
    const float most = std::max(view.plane_pixels.x, view.plane_pixels.y);
    const float inner_plane = std::asin(p.radius / p.distance) * (1.0f - 1.0e-4f);
    const float inner_pixels = std::max(inner_plane * least - PIXEL_MARGIN, 0.0f);
    const float depth = p.distance / std::sqrt(1.0f + glm::dot(p.plane, p.plane));
    const float outer_pixels =
        sprite_pixels(glm::vec3(glm::length(p.plane) * depth, 0.0f, -depth), p.radius, most) /
            2.0f +
        PIXEL_MARGIN;
    e.centre = view.window / 2.0f + p.plane * view.plane_pixels;
    e.inner_pixels2 = inner_pixels * inner_pixels;
    e.outer_pixels2 = outer_pixels * outer_pixels;
    e.cover = first_hit(s, std::min(p.distance * inner_pixels / least, s.inner));
}

struct grid_t {
    int fine_columns, fine_rows;
    int coarse_columns, coarse_rows;
};

grid_t grid_of(glm::vec2 window) {
    grid_t g{};
    g.fine_columns = (static_cast<int>(window.x) + FINE_TILE_PIXELS - 1) / FINE_TILE_PIXELS;
    g.fine_rows = (static_cast<int>(window.y) + FINE_TILE_PIXELS - 1) / FINE_TILE_PIXELS;
    g.coarse_columns = (g.fine_columns + COARSE_TILE_FINE - 1) / COARSE_TILE_FINE;
    g.coarse_rows = (g.fine_rows + COARSE_TILE_FINE - 1) / COARSE_TILE_FINE;
    return g;
}

// The first and last pixel centre of each fine tile along one axis, in
// units of the image plane.
void tile_planes(std::vector<float>& planes, int tiles, float pixels, float pixels_per_unit) {
    planes.resize(2 * static_cast<size_t>(tiles));
    for (int i = 0; i < tiles; ++i) {
        const float first = static_cast<float>(i * FINE_TILE_PIXELS) + 0.5f;
        const float last = std::min(static_cast<float>((i + 1) * FINE_TILE_PIXELS), pixels) - 0.5f;
        planes[2 * i] = (first - pixels / 2.0f) / pixels_per_unit;
        planes[2 * i + 1] = (last - pixels / 2.0f) / pixels_per_unit;
    }
}

// The fine tiles a point's square reaches, as far as the window goes; empty
// (left > right or bottom > top) when it misses the window.
glm::ivec4 fine_span(const point_view_t& view, const grid_t& g, const placed_point_t& p) {
    const glm::vec2 centre = view.window / 2.0f + p.plane * view.plane_pixels;
    const float half = p.pixels / 2.0f;
    const auto tile = [](float pixel) {
        return static_cast<int>(std::floor(pixel / static_cast<float>(FINE_TILE_PIXELS)));
    };
    // A pixel shows the square when its centre lies inside; a pixel to spare.
    const glm::vec2 low = glm::max(centre - half - 1.0f, glm::vec2(-1.0f));
    const glm::vec2 high = glm::min(centre + half, view.window + 1.0f);
    return glm::ivec4(std::max(tile(low.x), 0), std::max(tile(low.y), 0),
                      std::min(tile(high.x), g.fine_columns - 1),
                      std::min(tile(high.y), g.fine_rows - 1));
}

struct band_t {
    const point_view_t& view;
    const grid_t& grid;
    occlusion_t& o;
    const std::vector<placed_point_t>& placed;
    int first_row; // fine rows
    int last_row;
    float depth_step; // of the depth buffer, per unit of distance squared
    const std::atomic<bool>* abandon;

    glm::vec4 fine_rect(int x, int y) const {
        return glm::vec4(o.column_plane[2 * x], o.row_plane[2 * y], o.column_plane[2 * x + 1],
                         o.row_plane[2 * y + 1]);
    }
    glm::vec4 coarse_rect(int cx, int cy) const {
        const int x0 = cx * COARSE_TILE_FINE;
        const int y0 = cy * COARSE_TILE_FINE;
        const int x1 = std::min(x0 + COARSE_TILE_FINE, grid.fine_columns) - 1;
        const int y1 = std::min(y0 + COARSE_TILE_FINE, grid.fine_rows) - 1;
        return glm::vec4(o.column_plane[2 * x0], o.row_plane[2 * y0], o.column_plane[2 * x1 + 1],
                         o.row_plane[2 * y1 + 1]);
    }
    float nearest_behind(const sphere_t& s, float h) const {
        return nearest_behind_at(s, h, depth_step);
    }

    // The squared pixel distances from a small point's centre to the
    // nearest and the farthest pixel centre of a fine tile along one axis.
    static glm::vec2 reach(float centre, int tile, float window) {
        const float low = static_cast<float>(tile * FINE_TILE_PIXELS) + 0.5f;
        const float high = std::min(low + static_cast<float>(FINE_TILE_PIXELS - 1), window - 0.5f);
        const float near_gap = std::max(std::max(low - centre, centre - high), 0.0f);
        const float far_gap = std::max(std::fabs(low - centre), std::fabs(high - centre));
        return glm::vec2(near_gap * near_gap, far_gap * far_gap);
    }

    bool small_shows(const cull_entry_t& e, glm::ivec4 span) const {
        for (int y = span.y; y <= span.w; ++y) {
            const glm::vec2 ry = reach(e.centre.y, y, view.window.y);
            const size_t row = static_cast<size_t>(y) * grid.fine_columns;
            const size_t coarse_row =
                static_cast<size_t>(y / COARSE_TILE_FINE) * grid.coarse_columns;
            for (int x = span.x; x <= span.z; ++x) {
                if (ry.x + reach(e.centre.x, x, view.window.x).x >= e.outer_pixels2)
                    continue;
                const float cover =
                    std::min(o.fine[row + x], o.coarse[coarse_row + x / COARSE_TILE_FINE]);
                if (!(cover < e.nearest))
                    return true;
            }
        }
        return false;
    }

    void small_cover(const cull_entry_t& e, glm::ivec4 span) {
        for (int y = span.y; y <= span.w; ++y) {
            const glm::vec2 ry = reach(e.centre.y, y, view.window.y);
            if (ry.y >= e.inner_pixels2)
                continue;
            const size_t row = static_cast<size_t>(y) * grid.fine_columns;
            for (int x = span.x; x <= span.z; ++x)
                if (ry.y + reach(e.centre.x, x, view.window.x).y < e.inner_pixels2)
                    o.fine[row + x] = std::min(o.fine[row + x], e.cover);
        }
    }

    // The fine tiles of `span` in this band where the point may show; empty
    // when it shows nowhere. A sprite stops at the first.
    glm::ivec4 showing(const sphere_t& s, glm::ivec4 span, bool whole) const {
        glm::ivec4 shown(span.z + 1, span.w + 1, span.x - 1, span.y - 1);
        for (int cy = span.y / COARSE_TILE_FINE; cy <= span.w / COARSE_TILE_FINE; ++cy)
            for (int cx = span.x / COARSE_TILE_FINE; cx <= span.z / COARSE_TILE_FINE; ++cx) {
                const passing_t coarse_pass = passing(s, coarse_rect(cx, cy));
                if (coarse_pass.nearest >= s.outer)
                    continue;
                const size_t c = static_cast<size_t>(cy) * grid.coarse_columns + cx;
                const float coarse_cover = o.coarse[c];
                const float nearest_here = nearest_behind(s, coarse_pass.nearest);
                if (std::min(coarse_cover, o.coarse_most[c]) < nearest_here)
                    continue;
                const int x0 = std::max(span.x, cx * COARSE_TILE_FINE);
                const int x1 = std::min(span.z, cx * COARSE_TILE_FINE + COARSE_TILE_FINE - 1);
                const int y0 = std::max(span.y, cy * COARSE_TILE_FINE);
                const int y1 = std::min(span.w, cy * COARSE_TILE_FINE + COARSE_TILE_FINE - 1);
                // Tiles inside what already shows cannot widen it.
                if (x0 >= shown.x && x1 <= shown.z && y0 >= shown.y && y1 <= shown.w)
                    continue;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        if (x >= shown.x && x <= shown.z && y >= shown.y && y <= shown.w)
                            continue;
                        const passing_t pass = passing(s, fine_rect(x, y));
                        if (pass.nearest >= s.outer)
                            continue;
                        const float cover = std::min(
                            o.fine[static_cast<size_t>(y) * grid.fine_columns + x], coarse_cover);
                        if (cover < nearest_behind(s, pass.nearest))
                            continue;
                        shown = glm::ivec4(std::min(shown.x, x), std::min(shown.y, y),
                                           std::max(shown.z, x), std::max(shown.w, y));
                        if (!whole)
                            return shown;
                    }
            }
        return shown;
    }

    void cover(const sphere_t& s, glm::ivec4 span) {
        for (int cy = span.y / COARSE_TILE_FINE; cy <= span.w / COARSE_TILE_FINE; ++cy)
            for (int cx = span.x / COARSE_TILE_FINE; cx <= span.z / COARSE_TILE_FINE; ++cx) {
                const passing_t coarse_pass = passing(s, coarse_rect(cx, cy));
                if (coarse_pass.nearest >= s.inner)
                    continue;
                if (coarse_pass.farthest < s.inner) {
                    float& cover = o.coarse[cy * grid.coarse_columns + cx];
                    cover = std::min(cover, first_hit(s, coarse_pass.farthest));
                    continue;
                }
                const int x0 = std::max(span.x, cx * COARSE_TILE_FINE);
                const int x1 = std::min(span.z, cx * COARSE_TILE_FINE + COARSE_TILE_FINE - 1);
                const int y0 = std::max(span.y, cy * COARSE_TILE_FINE);
                const int y1 = std::min(span.w, cy * COARSE_TILE_FINE + COARSE_TILE_FINE - 1);
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        const float farthest = passing(s, fine_rect(x, y)).farthest;
                        if (farthest >= s.inner)
                            continue;
                        float& cover = o.fine[static_cast<size_t>(y) * grid.fine_columns + x];
                        cover = std::min(cover, first_hit(s, farthest));
                    }
            }
    }

    // Refreshes coarse_most, the farthest cover of each coarse tile's fine
    // tiles, and returns the farthest in the band.
    float sum_up_covers() {
        float band_most = 0.0f;
        for (int cy = first_row / COARSE_TILE_FINE; cy <= last_row / COARSE_TILE_FINE; ++cy)
            for (int cx = 0; cx < grid.coarse_columns; ++cx) {
                const size_t c = static_cast<size_t>(cy) * grid.coarse_columns + cx;
                const float coarse_cover = o.coarse[c];
                float most = 0.0f;
                const int x0 = cx * COARSE_TILE_FINE;
                const int x1 = std::min(x0 + COARSE_TILE_FINE, grid.fine_columns);
                const int y0 = cy * COARSE_TILE_FINE;
                const int y1 = std::min(y0 + COARSE_TILE_FINE, grid.fine_rows);
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        most = std::max(
                            most, std::min(o.fine[static_cast<size_t>(y) * grid.fine_columns + x],
                                           coarse_cover));
                o.coarse_most[c] = most;
                band_most = std::max(band_most, most);
            }
        return band_most;
    }

    void run(std::vector<band_hit_t>& hits) {
        hits.clear();
        const size_t width = static_cast<size_t>(grid.fine_columns);
        std::fill(o.fine.begin() + static_cast<ptrdiff_t>(first_row * width),
                  o.fine.begin() + static_cast<ptrdiff_t>((last_row + 1) * width), NO_COVER);
        const size_t coarse_width = static_cast<size_t>(grid.coarse_columns);
        std::fill(o.coarse.begin() +
                      static_cast<ptrdiff_t>(first_row / COARSE_TILE_FINE * coarse_width),
                  o.coarse.begin() +
                      static_cast<ptrdiff_t>((last_row / COARSE_TILE_FINE + 1) * coarse_width),
                  NO_COVER);
        std::fill(o.coarse_most.begin() +
                      static_cast<ptrdiff_t>(first_row / COARSE_TILE_FINE * coarse_width),
                  o.coarse_most.begin() +
                      static_cast<ptrdiff_t>((last_row / COARSE_TILE_FINE + 1) * coarse_width),
                  NO_COVER);
        float band_most = NO_COVER;
        // How often a band looks whether the frame is abandoned, and sums up
        // its covers.
        constexpr size_t LOOK_EVERY = 64;
        constexpr size_t SUM_EVERY = 256;
        size_t looked = 0;
        for (size_t k = 0; k < o.order.size(); ++k) {
            const glm::i16vec2 rows = o.order_rows[k];
            if (rows.y < first_row || rows.x > last_row)
                continue;
            const cull_entry_t& e = o.order[k];
            ++looked;
            if (abandon != nullptr && looked % LOOK_EVERY == 0 && abandon->load())
                return;
            if (looked % SUM_EVERY == 0)
                band_most = sum_up_covers();
            // Covers only come nearer, so a sum made earlier errs toward
            // drawing.
            if (band_most < e.nearest)
                continue;
            const glm::ivec4 span(e.left, std::max<int>(e.bottom, first_row), e.right,
                                  std::min<int>(e.top, last_row));
            if (e.small) {
                if (!small_shows(e, span))
                    continue;
                // A small quad keeps its whole square.
                hits.push_back(
                    band_hit_t{e.index, static_cast<int16_t>(span.x), static_cast<int16_t>(span.y),
                               static_cast<int16_t>(span.z), static_cast<int16_t>(span.w)});
                if (e.opaque)
                    small_cover(e, span);
                continue;
            }
            const placed_point_t& p = placed[e.index];
            const sphere_t s = sphere_of(view, p);
            // A translucent quad keeps its whole square: it covers nothing
            // that would let a part of it go.
            const glm::ivec4 shown = showing(s, span, p.path == point_path_t::quad && e.opaque);
            if (shown.x > shown.z)
                continue;
            hits.push_back(band_hit_t{e.index, static_cast<int16_t>(shown.x),
                                      static_cast<int16_t>(shown.y), static_cast<int16_t>(shown.z),
                                      static_cast<int16_t>(shown.w)});
            if (e.opaque)
                cover(s, span);
        }
    }
};

// The points to test, nearest first by buckets of their nearest distance,
// with the fine rows each reaches.
reach_t reach_of(const std::vector<placed_point_t>& placed, occlusion_t& o, work_pool_t& pool) {
    const size_t chunks = chunks_of(placed.size());
    o.chunk_reach.assign(chunks, reach_t{NO_COVER, 0.0f, 0.0});
    run_tasks(pool, chunks, [&](size_t chunk) {
        reach_t r{NO_COVER, 0.0f, 0.0};
        const size_t end = std::min(placed.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i) {
            const placed_point_t& p = placed[i];
            if (!tested(p))
                continue;
            r.nearest = std::min(r.nearest, p.distance - p.radius);
            r.farthest = std::max(r.farthest, p.distance - p.radius);
            r.pixels += static_cast<double>(p.pixels) * p.pixels;
        }
        o.chunk_reach[chunk] = r;
    });
    reach_t all{NO_COVER, 0.0f, 0.0};
    for (const reach_t& r : o.chunk_reach) {
        all.nearest = std::min(all.nearest, r.nearest);
        all.farthest = std::max(all.farthest, r.farthest);
        all.pixels += r.pixels;
    }
    return all;
}

void order_front_to_back(const point_view_t& view, const grid_t& grid,
                         const std::vector<placed_point_t>& placed, float depth_step, reach_t reach,
                         occlusion_t& o, work_pool_t& pool) {
    const size_t chunks = chunks_of(placed.size());
    const float nearest = reach.nearest;
    const float farthest = reach.farthest;
    const float per_bucket = static_cast<float>(BUCKETS) / std::max(farthest - nearest, 1.0e-6f);
    const auto bucket_of = [&](const placed_point_t& p) {
        const float b = (p.distance - p.radius - nearest) * per_bucket;
        return std::min(static_cast<size_t>(std::max(b, 0.0f)), BUCKETS - 1);
    };
    o.bucket_counts.assign(chunks * BUCKETS, 0);
    run_tasks(pool, chunks, [&](size_t chunk) {
        uint32_t* counts = &o.bucket_counts[chunk * BUCKETS];
        const size_t end = std::min(placed.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i)
            if (tested(placed[i]))
                ++counts[bucket_of(placed[i])];
    });
    const uint32_t total = bucket_offsets(o.bucket_counts.data(), chunks, BUCKETS);
    o.order.resize(total);
    o.order_rows.resize(total);
    run_tasks(pool, chunks, [&](size_t chunk) {
        uint32_t* next = &o.bucket_counts[chunk * BUCKETS];
        const size_t end = std::min(placed.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i) {
            const placed_point_t& p = placed[i];
            if (!tested(p))
                continue;
            const uint32_t k = next[bucket_of(p)]++;
            cull_entry_t& e = o.order[k];
            const glm::ivec4 span = fine_span(view, grid, p);
            e.index = static_cast<uint32_t>(i);
            // A point that misses the window reaches no row.
            const bool misses = span.x > span.z || span.y > span.w;
            e.left = static_cast<int16_t>(span.x);
            e.right = static_cast<int16_t>(span.z);
            e.bottom = static_cast<int16_t>(misses ? 1 : span.y);
            e.top = static_cast<int16_t>(misses ? 0 : span.w);
            o.order_rows[k] = glm::i16vec2(e.bottom, e.top);
            e.opaque = p.opaque;
            e.nearest = nearest_behind_at(sphere_of(view, p), 0.0f, depth_step);
            e.small = p.pixels <= SMALL_PIXELS;
            if (e.small)
                describe_small(view, p, e);
        }
    });
}

} // namespace

bool culling_pays(double covered_pixels, double window_pixels, size_t threads) {
    constexpr size_t MANY_THREADS = 8;
    const double times_over = threads < MANY_THREADS ? 2.0 : 4.0;
    return covered_pixels >= times_over * window_pixels;
}

void cull_hidden_points(const point_view_t& view, std::vector<placed_point_t>& placed,
                        occlusion_t& o, work_pool_t& pool, const std::atomic<bool>* abandon) {
    if (placed.empty() || !(view.window.x >= 1.0f) || !(view.window.y >= 1.0f))
        return;
    const grid_t grid = grid_of(view.window);
    o.fine.resize(static_cast<size_t>(grid.fine_columns) * grid.fine_rows);
    o.coarse.resize(static_cast<size_t>(grid.coarse_columns) * grid.coarse_rows);
    o.coarse_most.resize(o.coarse.size());
    tile_planes(o.column_plane, grid.fine_columns, view.window.x, view.plane_pixels.x);
    tile_planes(o.row_plane, grid.fine_rows, view.window.y, view.plane_pixels.y);
    // The depth buffer stores 1 - near / z: a step of 2^-24 is z^2 / near
    // of it.
    const float depth_step = std::ldexp(1.0f, -24) / view.near_plane;
    const reach_t reach = reach_of(placed, o, pool);
    if (!culling_pays(reach.pixels, static_cast<double>(view.window.x) * view.window.y,
                      pool_threads(pool)))
        return;
    order_front_to_back(view, grid, placed, depth_step, reach, o, pool);

    // Bands of whole coarse rows, one task each; more than the threads, so
    // that one thread held up does not hold up the frame.
    const size_t bands = std::min(pool_threads(pool) == 1 ? size_t{1} : 3 * pool_threads(pool),
                                  static_cast<size_t>(grid.coarse_rows));
    o.band_hits.resize(std::max(o.band_hits.size(), bands));
    run_tasks(pool, bands, [&](size_t b) {
        const int first = static_cast<int>(b * grid.coarse_rows / bands) * COARSE_TILE_FINE;
        const int last =
            std::min(static_cast<int>((b + 1) * grid.coarse_rows / bands) * COARSE_TILE_FINE,
                     grid.fine_rows) -
            1;
        band_t band{view, grid, o, placed, first, last, depth_step, abandon};
        band.run(o.band_hits[b]);
    });
    if (abandon != nullptr && abandon->load())
        return;

    o.seen.assign(placed.size(), 0);
    o.seen_tiles.resize(placed.size());
    for (size_t b = 0; b < bands; ++b)
        for (const band_hit_t& hit : o.band_hits[b]) {
            const glm::ivec4 tiles(hit.left, hit.bottom, hit.right, hit.top);
            glm::ivec4& shown = o.seen_tiles[hit.index];
            shown = o.seen[hit.index] ? glm::ivec4(glm::min(glm::ivec2(shown), glm::ivec2(tiles)),
                                                   glm::max(glm::ivec2(shown.z, shown.w),
                                                            glm::ivec2(tiles.z, tiles.w)))
                                      : tiles;
            o.seen[hit.index] = 1;
        }
    run_tasks(pool, chunks_of(placed.size()), [&](size_t chunk) {
        const size_t end = std::min(placed.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i) {
            placed_point_t& p = placed[i];
            if (!tested(p))
                continue;
            if (!o.seen[i]) {
                p.path = point_path_t::hidden;
                continue;
            }
            if (p.path != point_path_t::quad)
                continue;
            const glm::vec4 tiles =
                glm::vec4(o.seen_tiles[i]) * static_cast<float>(FINE_TILE_PIXELS);
            const glm::vec4 shown(tiles.x, tiles.y, tiles.z + FINE_TILE_PIXELS,
                                  tiles.w + FINE_TILE_PIXELS);
            p.extent =
                glm::vec4(glm::max(glm::vec2(p.extent), glm::vec2(shown)),
                          glm::min(glm::vec2(p.extent.z, p.extent.w), glm::vec2(shown.z, shown.w)));
        }
    });
}
