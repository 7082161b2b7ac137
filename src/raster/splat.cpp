// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The splat of the small opaque spheres into the visibility buffer.
#include "raster/splat.h"

#include "camera/finite.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>

namespace {

enum class fate_t : uint8_t { hidden, splatted, gl };

// Records read in the spatial order while they lie in slot order wait for
// memory one by one. Asking for the record this many ahead keeps many reads
// under way at once.
constexpr size_t READ_AHEAD = 16;

// Spheres about this many pixels wide or wider are cast nearest first within
// their batch; on a pool of PARTS_FROM_THREADS threads or more such a batch
// is cast in parts of WIDE_PART records, each nearest first.
constexpr float SORT_FROM_PIXELS = 8.0f;
constexpr size_t WIDE_PART = 64;
constexpr size_t PARTS_FROM_THREADS = 4;

void read_ahead(const std::vector<point_instance_t>& points, const uint32_t* records, size_t i,
                size_t count) {
    if (i + READ_AHEAD < count)
        __builtin_prefetch(&points[records[i + READ_AHEAD]]);
}

// The records of the batch of `count` from `first` of the order, or, where
// `order` is null and the records lie in it, those records, listed in
// `in_sequence`.
const uint32_t* batch_records(const uint32_t* order, size_t first, size_t count,
                              uint32_t* in_sequence) {
    if (order != nullptr)
        return order + first;
    for (size_t i = 0; i < count; ++i)
        in_sequence[i] = static_cast<uint32_t>(first + i);
    return in_sequence;
}

// Shares of the batches in view that the rounds end at: the nearest few
// first, so that the summary after them already hides much of the rest.
constexpr float ROUND_ENDS[] = {0.05f, 0.2f, 0.5f, 1.0f};

// A batch's bounds: the box of its finite positions and its largest radius.
// It lies outside the view when the sphere around the box, grown by that
// radius, lies outside a side plane or wholly behind the near plane.
// `nearest` is how near the eye that sphere reaches, and `widest` about how
// many pixels across the batch's widest sprite may be.
bool batch_in_view(const splat_view_t& view, const std::vector<point_instance_t>& points,
                   const uint32_t* records, size_t count, splat_result_t::batch_t& batch) {
    float& nearest = batch.nearest;
    float& widest = batch.widest;
    batch.inside = false;
    glm::vec3 low(std::numeric_limits<float>::infinity());
    glm::vec3 high(-std::numeric_limits<float>::infinity());
    float largest_scale = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        read_ahead(points, records, i, count);
        const point_instance_t& p = points[records[i]];
        if (!all_finite(p.position))
            continue;
        low = glm::min(low, p.position);
        high = glm::max(high, p.position);
        largest_scale = std::max(largest_scale, std::fabs(p.scale));
    }
    nearest = 0.0f;
    widest = std::numeric_limits<float>::infinity();
    if (!(low.x <= high.x))
        return false; // no finite position: every point is hidden
    const float reach = glm::length(high - low) / 2.0f + view.paths.sphere_radius * largest_scale;
    if (!std::isfinite(reach))
        return true;
    const glm::vec3 eye = glm::vec3(view.paths.view * glm::vec4((low + high) / 2.0f, 1.0f));
    if (!all_finite(eye))
        return true;
    if (eye.z - reach > -view.paths.near_plane)
        return false;
    for (const glm::vec3& normal : view.paths.side_normals)
        if (glm::dot(normal, eye) > reach)
            return false;
    nearest = std::max(glm::length(eye) - reach, 0.0f);
    // Roughly the widest sprite of the batch, in pixels.
    widest = 2.0f * view.paths.sphere_radius * largest_scale * view.paths.pixels_per_unit /
             std::max(nearest, view.paths.near_plane);
    // Inside by a margin, since each point's eye position rounds apart from
    // the centre's, by steps of floats as large as the positions and the
    // view's translation.
    const float margin =
        reach * 1e-3f + 1e-3f * std::fabs(eye.z) +
        1e-5f * (glm::length((low + high) / 2.0f) + glm::length(glm::vec3(view.paths.view[3])));
    const float inner = reach + margin;
    batch.eye = eye;
    batch.reach = inner;
    batch.inside = eye.z + inner < -view.paths.near_plane;
    for (const glm::vec3& normal : view.paths.side_normals)
        batch.inside = batch.inside && glm::dot(normal, eye) < -inner;
    return true;
}

struct tiles_t {
    const std::vector<float>& farthest;
    int columns;
    bool any; // summed up at least once
};

// Whether every tile the pixels [x0, x1] x [y0, y1] reach holds splats
// nearer than `depth` only.
bool hidden_in_tiles(const tiles_t& tiles, int x0, int x1, int y0, int y1, float depth) {
    if (!tiles.any)
        return false;
    for (int ty = y0 / SPLAT_TILE_PIXELS; ty <= y1 / SPLAT_TILE_PIXELS; ++ty)
        for (int tx = x0 / SPLAT_TILE_PIXELS; tx <= x1 / SPLAT_TILE_PIXELS; ++tx)
            if (!(tiles.farthest[static_cast<size_t>(ty) * static_cast<size_t>(tiles.columns) +
                                 static_cast<size_t>(tx)] < depth))
                return false;
    return true;
}

// Whether every pixel a batch wholly in view may write lies in a tile that
// holds splats nearer than any of the batch's spheres only. Its spheres lie
// in the sphere about its bounds, whose projection lies between those of
// the corners of its box in x or y and in depth.
bool batch_hidden(const splat_view_t& view, const tiles_t& tiles,
                  const splat_result_t::batch_t& batch, glm::ivec2 size) {
    if (!batch.inside || !tiles.any)
        return false;
    const float near_w = -batch.eye.z - batch.reach;
    const float far_w = -batch.eye.z + batch.reach;
    int low[2];
    int high[2];
    for (int axis = 0; axis < 2; ++axis) {
        const float a = batch.eye[axis] - batch.reach;
        const float b = batch.eye[axis] + batch.reach;
        const float least =
            std::min(std::min(a / near_w, a / far_w), std::min(b / near_w, b / far_w));
        const float most =
            std::max(std::max(a / near_w, a / far_w), std::max(b / near_w, b / far_w));
        const float half = view.paths.window[axis] / 2.0f;
        const float scale = view.paths.plane_pixels[axis];
        // Pixel centres lie at i + 0.5; a column or row of slack either side.
        low[axis] = std::max(static_cast<int>(std::floor(half + least * scale - 0.5f)) - 1, 0);
        high[axis] =
            std::min(static_cast<int>(std::ceil(half + most * scale - 0.5f)) + 1, size[axis] - 1);
        if (low[axis] > high[axis])
            return false; // reaches no pixel: its points' own tests decide
    }
    const float near_z = batch.eye.z + batch.reach;
    const float nearest_depth =
        0.5f * (view.depth_scale * near_z + view.depth_offset) / -near_z + 0.5f;
    return hidden_in_tiles(tiles, low[0], high[0], low[1], high[1], nearest_depth);
}

// Narrows [first, last] to the columns of row ray `ry` that may meet the
// sphere, a column of slack either side of the roots, false where the row
// misses it. Along the row, with u = rx - projected.x, the cast's D is the
// quadratic A u^2 + B u + C; A < 0 for a sphere wholly in front of the eye,
// so D > 0 only between the roots. In double, so that the roots are good to
// far less than a column, and the exact test per pixel decides the outline.
bool row_span(const splat_view_t& view, glm::vec3 eye, glm::vec2 projected, float r2, float ry,
              int& first, int& last) {
    const double ex = eye.x, ey = eye.y, ez = eye.z, rr = r2;
    const double px = projected.x;
    const double dy = static_cast<double>(ry) - projected.y;
    const double a = rr - ez * ez - ey * ey;
    const double b = 2.0 * (rr * px + dy * ex * ey);
    const double c =
        rr * (px * px + static_cast<double>(ry) * ry + 1.0) - dy * dy * (ez * ez + ex * ex);
    const double discriminant = b * b - 4.0 * a * c;
    if (!(a < 0.0) || !(discriminant > 0.0))
        return false;
    const double root = std::sqrt(discriminant);
    // a < 0: the larger root takes the minus sign.
    const double low = px + (-b + root) / (2.0 * a);
    const double high = px + (-b - root) / (2.0 * a);
    // Held to the square before the cast to int, which a root far off
    // would overflow.
    const auto column = [&](double ray) {
        return std::clamp((ray * view.column_scale + 1.0) * view.column_half - 0.5,
                          static_cast<double>(first) - 2.0, static_cast<double>(last) + 2.0);
    };
    const int from = static_cast<int>(std::floor(column(low))) - 1;
    const int to = static_cast<int>(std::ceil(column(high))) + 1;
    first = std::max(first, from);
    last = std::min(last, to);
    return first <= last;
}

// What the cast of one row of a sphere's pixels needs: the sphere at `eye`,
// the projection of its centre, and the row's terms.
struct sphere_row_t {
    glm::vec3 eye;
    glm::vec2 projected;
    float dy, ry2, row_dot, r2, cz2, inverse_radius;
};

// Keeps the hit at each of the `lanes` pixels from (x, y) on, at most four,
// unless the pixel holds a nearer word: one root and two divisions for up to
// four pixels, and no branch on a pixel's own outcome until its word is
// written. Every lane does what one pixel alone would, in the same order.
// The window depth is formed as the shader forms it from z = -s: far off
// the depths of neighbouring spheres differ by a few steps of a float, and
// any other order of operations parts ties.
static_assert(SPLAT_LANES == 4, "a cast's lanes are one SSE register");
void cast_four(const splat_view_t& view, const sphere_row_t& s, int x, int lanes, int y,
               uint32_t record, uint64_t nearer_than_any, visibility_t& buffer) {
    bool open[4] = {false, false, false, false};
    bool any = false;
    for (int k = 0; k < lanes; ++k) {
        open[k] = !(buffer.read(x + k, y) < nearer_than_any);
        any = any || open[k];
    }
    if (!any)
        return;
    const __m128 rx = _mm_loadu_ps(&view.column_ray[static_cast<size_t>(x)]);
    const __m128 dy = _mm_set1_ps(s.dy);
    const __m128 dx = _mm_sub_ps(rx, _mm_set1_ps(s.projected.x));
    const __m128 skew =
        _mm_sub_ps(_mm_mul_ps(dx, _mm_set1_ps(s.eye.y)), _mm_mul_ps(dy, _mm_set1_ps(s.eye.x)));
    const __m128 q2 = _mm_add_ps(_mm_mul_ps(rx, rx), _mm_set1_ps(s.ry2));
    const __m128 d =
        _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(s.r2), q2),
                   _mm_add_ps(_mm_mul_ps(_mm_set1_ps(s.cz2),
                                         _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy))),
                              _mm_mul_ps(skew, skew)));
    const __m128 root = _mm_sqrt_ps(d);
    const __m128 z = _mm_div_ps(
        _mm_sub_ps(root, _mm_add_ps(_mm_mul_ps(rx, _mm_set1_ps(s.eye.x)), _mm_set1_ps(s.row_dot))),
        q2);
    const __m128 scaled =
        _mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(_mm_mul_ps(_mm_set1_ps(view.depth_scale), z),
                                                 _mm_set1_ps(view.depth_offset)));
    const __m128 depth =
        _mm_add_ps(_mm_div_ps(scaled, _mm_sub_ps(_mm_setzero_ps(), z)), _mm_set1_ps(0.5f));
    // Lanes that meet the sphere in front of the cleared depth of 1, which
    // GL's depth test keeps nothing at; a NaN of a lane that misses fails
    // both.
    const int hits = _mm_movemask_ps(
        _mm_and_ps(_mm_cmpgt_ps(d, _mm_setzero_ps()), _mm_cmplt_ps(depth, _mm_set1_ps(1.0f))));
    if (hits == 0)
        return;
    // The surface faces the eye by sqrt(D) / (|q| r), the cosine the shader
    // shades with; the estimate of 1 / |q| is good to far less than a step of
    // the facing byte.
    const __m128 facing = _mm_mul_ps(_mm_mul_ps(root, _mm_rsqrt_ps(q2)),
                                     _mm_set1_ps(s.inverse_radius * FACING_STEPS));
    const __m128i steps = _mm_cvtps_epi32(
        _mm_min_ps(_mm_max_ps(facing, _mm_setzero_ps()), _mm_set1_ps(FACING_STEPS)));
    alignas(16) float depths[4];
    alignas(16) uint32_t facing_steps[4];
    _mm_store_ps(depths, depth);
    _mm_store_si128(reinterpret_cast<__m128i*>(facing_steps), steps);
    for (int k = 0; k < 4; ++k)
        if (open[k] && (hits >> k & 1) != 0)
            splat_word(buffer.at(x + k, y),
                       pixel_word(std::max(depths[k], 0.0f), record, facing_steps[k]));
}

fate_t splat_point(const splat_view_t& view, const tiles_t& tiles, bool inside,
                   const point_instance_t& point, uint32_t record, visibility_t& buffer,
                   pixel_rect_t& touched) {
    const point_view_t& paths = view.paths;
    const float radius = paths.sphere_radius * std::fabs(point.scale);
    const glm::vec3 eye = eye_position(paths.view, point.position);
    if (!(radius > 0.0f) || !std::isfinite(radius) || !all_finite(eye))
        return fate_t::hidden;
    // In a batch wholly in view every sphere is, and none reaches the near
    // plane.
    if (!inside) {
        if (eye.z - radius > -paths.near_plane)
            return fate_t::hidden;
        for (const glm::vec3& normal : paths.side_normals)
            if (glm::dot(normal, eye) > radius)
                return fate_t::hidden;
        if (-eye.z - radius <= paths.near_plane)
            return fate_t::gl;
    }
    if (point.color.a != 1.0f)
        return fate_t::gl;
    const float pixels = sprite_pixels(eye, radius, paths.pixels_per_unit);
    if (!(pixels <= SPLAT_MOST_PIXELS))
        return fate_t::gl;
    // The pixels whose centres lie in the sprite's square, in the window.
    const glm::vec2 centre = paths.window / 2.0f + glm::vec2(eye) / -eye.z * paths.plane_pixels;
    const float half = pixels / 2.0f;
    const int x0 = std::max(static_cast<int>(std::ceil(centre.x - half - 0.5f)), 0);
    const int x1 =
        std::min(static_cast<int>(std::floor(centre.x + half - 0.5f)), buffer.size.x - 1);
    const int y0 = std::max(static_cast<int>(std::ceil(centre.y - half - 0.5f)), 0);
    const int y1 =
        std::min(static_cast<int>(std::floor(centre.y + half - 0.5f)), buffer.size.y - 1);
    if (x0 > x1 || y0 > y1)
        return fate_t::hidden;
    // The sphere's rows of the buffer, asked for all at once while the tiles
    // are looked at: read one by one as the cast reaches them, each would
    // wait for memory in turn.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x < x1; x += 8)
            __builtin_prefetch(&buffer.at(x, y));
        __builtin_prefetch(&buffer.at(x1, y));
    }
    // No surface of the sphere is nearer than its nearest plane of depth.
    const float near_z = eye.z + radius;
    const float nearest_depth =
        0.5f * (view.depth_scale * near_z + view.depth_offset) / -near_z + 0.5f;
    if (hidden_in_tiles(tiles, x0, x1, y0, y1, nearest_depth))
        return fate_t::hidden;
    touched.add(pixel_rect_t{x0, y0, x1, y1});
    // A pixel already nearer than the sphere's nearest plane keeps its word:
    // one read then spares the root and the divisions. A few steps of a
    // float below that plane, so that rounding of the cast cannot bring a
    // surface of the sphere before it.
    const uint64_t nearer_than_any = pixel_word(
        std::max(nearest_depth - 8.0f * std::numeric_limits<float>::epsilon(), 0.0f), 0, 0);
    // The ray q = (rx, ry, -1) meets the sphere where D = r^2 |q|^2 -
    // |q x c|^2 > 0, and with (rx, ry) taken from the centre's projection p
    // the cross product's terms keep their precision however small the
    // sphere: q x c = (-cz dy, cz dx, dx cy - dy cx) for (dx, dy) = (rx, ry) -
    // p. The nearest hit is at s q for s = (q.c - sqrt(D)) / |q|^2, at eye
    // depth -s: one root a pixel, where the shader's cast along the unit
    // ray takes two and more divisions.
    const glm::vec2 projected = glm::vec2(eye) / -eye.z;
    const float cz2 = eye.z * eye.z;
    const float r2 = radius * radius;
    const float inverse_radius = 1.0f / radius;
    const bool spans = pixels > SPAN_FROM_PIXELS;
    for (int y = y0; y <= y1; ++y) {
        const float ry = view.row_ray[static_cast<size_t>(y)];
        const float dy = ry - projected.y;
        const float ry2 = ry * ry + 1.0f;
        const float row_dot = ry * eye.y - eye.z;
        int first = x0;
        int last = x1;
        if (spans && !row_span(view, eye, projected, r2, ry, first, last))
            continue;
        const sphere_row_t row{eye, projected, dy, ry2, row_dot, r2, cz2, inverse_radius};
        // A row of fewer than four pixels is one cast of four lanes too.
        for (int x = first; x <= last; x += SPLAT_LANES)
            cast_four(view, row, x, std::min(SPLAT_LANES, last - x + 1), y, record, nearer_than_any,
                      buffer);
    }
    return fate_t::splatted;
}

// The batch's records nearest first: a sphere cast after the nearer ones
// that hide it then finds its pixels taken and reads them only, where cast
// before them it would cast them all.
void order_by_depth(const splat_view_t& view, const std::vector<point_instance_t>& points,
                    const uint32_t* records, size_t count, uint32_t* sorted) {
    std::pair<float, uint32_t> keys[SPLAT_BATCH];
    for (size_t i = 0; i < count; ++i) {
        const float depth = -eye_position(view.paths.view, points[records[i]].position).z;
        keys[i] = {std::isfinite(depth) ? depth : 0.0f, records[i]};
    }
    std::sort(keys, keys + count, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < count; ++i)
        sorted[i] = keys[i].second;
}

// Each tile's farthest depth splatted, 1 where a pixel holds none, over the
// tiles of `reached`: the others hold no splat and keep their 1.
void sum_up_tiles(const visibility_t& buffer, const pixel_rect_t& reached,
                  std::vector<float>& farthest, int columns, work_pool_t& pool) {
    if (reached.empty())
        return;
    const int first_row = reached.y0 / SPLAT_TILE_PIXELS;
    const int rows = reached.y1 / SPLAT_TILE_PIXELS - first_row + 1;
    run_tasks(pool, static_cast<size_t>(rows), [&](size_t task) {
        const int ty = first_row + static_cast<int>(task);
        const int y0 = ty * SPLAT_TILE_PIXELS;
        const int y1 = std::min(y0 + SPLAT_TILE_PIXELS, buffer.size.y);
        for (int tx = reached.x0 / SPLAT_TILE_PIXELS; tx <= reached.x1 / SPLAT_TILE_PIXELS; ++tx) {
            const int x0 = tx * SPLAT_TILE_PIXELS;
            const int x1 = std::min(x0 + SPLAT_TILE_PIXELS, buffer.size.x);
            float most = 0.0f;
            for (int y = y0; y < y1 && most < 1.0f; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint64_t word = buffer.read(x, y);
                    most = std::max(most, word == EMPTY_PIXEL ? 1.0f : word_depth(word));
                }
            farthest[static_cast<size_t>(ty) * static_cast<size_t>(columns) +
                     static_cast<size_t>(tx)] = most;
        }
    });
}

} // namespace

void make_splat_view(splat_view_t& view, const point_view_t& paths, const glm::mat4& projection) {
    view.paths = paths;
    view.depth_scale = projection[2][2];
    view.depth_offset = projection[3][2];
    const auto rays = [](std::vector<float>& rays, float pixels, float diagonal, int beyond) {
        const int count = std::max(static_cast<int>(pixels), 0) + beyond;
        rays.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            rays[static_cast<size_t>(i)] =
                ((static_cast<float>(i) + 0.5f) / pixels * 2.0f - 1.0f) / diagonal;
    };
    rays(view.column_ray, paths.window.x, projection[0][0], SPLAT_LANES - 1);
    view.column_scale = projection[0][0];
    view.column_half = paths.window.x / 2.0f;
    rays(view.row_ray, paths.window.y, projection[1][1], 0);
}

void splat_points(const splat_view_t& view, const std::vector<point_instance_t>& points,
                  const uint32_t* order, visibility_t& buffer, splat_result_t& result,
                  work_pool_t& pool) {
    result.to_gl.resize(points.size());
    const size_t batches = (points.size() + SPLAT_BATCH - 1) / SPLAT_BATCH;
    // The bounds of every batch; those outside the view are done with.
    result.batches.resize(batches);
    result.batch_shown.resize(batches);
    run_tasks(pool, batches, [&](size_t batch) {
        const size_t first = batch * SPLAT_BATCH;
        const size_t count = std::min(SPLAT_BATCH, points.size() - first);
        uint32_t in_sequence[SPLAT_BATCH];
        const uint32_t* records = batch_records(order, first, count, in_sequence);
        splat_result_t::batch_t& bounds = result.batches[batch];
        bounds.first = static_cast<uint32_t>(first);
        bounds.count = static_cast<uint32_t>(count);
        const bool shown = batch_in_view(view, points, records, count, bounds);
        result.batch_shown[batch] = shown;
        // The marks are cleared in record order, a range a batch, so that
        // the splat writes only the few records it leaves to GL: a write per
        // record in the spatial order would miss the cache and share lines
        // between threads.
        std::fill_n(result.to_gl.begin() + static_cast<std::ptrdiff_t>(first), count, 0);
    });
    size_t kept = 0;
    for (size_t batch = 0; batch < batches; ++batch)
        if (result.batch_shown[batch])
            result.batches[kept++] = result.batches[batch];
    result.batches.resize(kept);
    std::sort(result.batches.begin(), result.batches.end(),
              [](const splat_result_t::batch_t& a, const splat_result_t::batch_t& b) {
                  return a.nearest < b.nearest;
              });

    const int columns = (buffer.size.x + SPLAT_TILE_PIXELS - 1) / SPLAT_TILE_PIXELS;
    const int rows = (buffer.size.y + SPLAT_TILE_PIXELS - 1) / SPLAT_TILE_PIXELS;
    result.tile_farthest.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 1.0f);
    size_t begin = 0;
    bool summed = false;
    result.splatted = 0;
    pixel_rect_t reached; // by the rounds so far
    for (const float end_share : ROUND_ENDS) {
        // A round of fewer tasks than the pool has threads leaves cores idle
        // for a summary that hides little: such rounds merge with the next.
        const size_t end = std::min(
            kept, std::max(static_cast<size_t>(std::ceil(end_share * static_cast<float>(kept))),
                           begin + pool_threads(pool)));
        if (end <= begin)
            continue;
        // A batch of wide spheres costs many times one of small ones: cast in
        // parts, it leaves no thread of the round waiting on a few batches.
        // With few threads each has batches enough, and a batch sorted whole
        // hides more of itself.
        const bool in_parts = pool_threads(pool) >= PARTS_FROM_THREADS;
        result.parts.clear();
        for (size_t b = begin; b < end; ++b) {
            const splat_result_t::batch_t& batch = result.batches[b];
            const uint32_t step = in_parts && batch.widest > SORT_FROM_PIXELS
                                      ? static_cast<uint32_t>(WIDE_PART)
                                      : batch.count;
            for (uint32_t first = 0; first < batch.count; first += step)
                result.parts.push_back(
                    splat_result_t::part_t{b, first, std::min(step, batch.count - first)});
        }
        result.task_splatted.assign(result.parts.size(), 0);
        result.task_touched.assign(result.parts.size(), pixel_rect_t{});
        const tiles_t tiles{result.tile_farthest, columns, summed};
        run_tasks(pool, result.parts.size(), [&](size_t task) {
            const splat_result_t::part_t& part = result.parts[task];
            const splat_result_t::batch_t& batch = result.batches[part.batch];
            // A hidden batch's translucent and large points would fail GL's
            // depth test at every pixel as well.
            if (batch_hidden(view, tiles, batch, buffer.size))
                return;
            uint32_t in_sequence[SPLAT_BATCH];
            const uint32_t* records =
                batch_records(order, batch.first + part.first, part.count, in_sequence);
            // Spheres a few pixels wide are cast as they lie: for them the
            // sort would cost more than it saves.
            uint32_t nearest_first[SPLAT_BATCH];
            const uint32_t* cast_order = records;
            if (batch.widest > SORT_FROM_PIXELS) {
                order_by_depth(view, points, records, part.count, nearest_first);
                cast_order = nearest_first;
            }
            size_t splatted = 0;
            pixel_rect_t touched;
            for (size_t i = 0; i < part.count; ++i) {
                read_ahead(points, cast_order, i, part.count);
                const uint32_t record = cast_order[i];
                const fate_t fate =
                    splat_point(view, tiles, batch.inside, points[record], record, buffer, touched);
                if (fate == fate_t::gl)
                    result.to_gl[record] = 1;
                splatted += fate == fate_t::splatted;
            }
            result.task_splatted[task] = splatted;
            result.task_touched[task] = touched;
        });
        for (size_t task = 0; task < result.parts.size(); ++task) {
            reached.add(result.task_touched[task]);
            result.splatted += result.task_splatted[task];
        }
        begin = end;
        if (begin < kept) {
            sum_up_tiles(buffer, reached, result.tile_farthest, columns, pool);
            summed = true;
        }
    }
    buffer.touched.add(reached);
}
