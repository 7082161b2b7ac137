// The frame's sizes: the rule of each unit, the live points' bounding box,
// and the pass that gives every record the scale it is drawn at.
#include "body/point_size.h"

#include "camera/finite.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Records per task of the pass over every record.
constexpr size_t CHUNK = 16384;
// Tasks of the bounding box, each with a box of its own on the stack.
constexpr size_t BOX_TASKS = 64;
// A factor this close to 1 changes no pixel: a few steps of a float.
constexpr float SAME_SCALE = 1.0e-6f;

struct box_t {
    glm::vec3 low{INFINITY};
    glm::vec3 high{-INFINITY};
};

} // namespace

size_rule_t size_rule(point_size_t size, float mesh_radius, const glm::mat4& view,
                      const glm::mat4& projection, glm::vec2 window, double diagonal) {
    size_rule_t rule{0.0f, false, glm::vec4(0.0f)};
    if (!(mesh_radius > 0.0f))
        return rule;
    switch (size.unit) {
    case SKYVANE_SIZE_WORLD:
        rule.factor = size.size / mesh_radius;
        // The shipped mesh's radius is 20 to within a float's rounding: the
        // default size then leaves the records as the walk made them, and
        // the frame is spared the pass.
        if (std::fabs(rule.factor - 1.0f) <= SAME_SCALE)
            rule.factor = 1.0f;
        break;
    case SKYVANE_SIZE_SCENE:
        rule.factor = static_cast<float>(size.size * diagonal / mesh_radius);
        break;
    case SKYVANE_SIZE_PIXELS: {
        if (!(window.y >= 1.0f))
            break;
        // A sphere of radius r at distance d on the view axis has an outline
        // of half-width r / sqrt(d^2 - r^2) on the image plane (units of
        // y/-z); k is that half-width for the size across, so
        // r = k d / sqrt(1 + k^2). Off the axis the outline keeps that width
        // across the direction to the axis, with d the depth.
        const float k = size.size / (projection[1][1] * window.y);
        rule.factor = k / std::sqrt(1.0f + k * k) / mesh_radius;
        rule.by_depth = true;
        rule.depth_row = -glm::vec4(view[0][2], view[1][2], view[2][2], view[3][2]);
        break;
    }
    default:
        break;
    }
    return rule;
}

float drawn_scale(const size_rule_t& rule, const point_instance_t& point) {
    if (!rule.by_depth)
        return rule.factor * point.scale;
    // A point behind the eye gets scale 0, which hides it.
    const float depth = std::max(glm::dot(rule.depth_row, glm::vec4(point.position, 1.0f)), 0.0f);
    return rule.factor * depth * point.scale;
}

double scene_diagonal(const std::vector<point_instance_t>& points, work_pool_t& pool) {
    std::array<box_t, BOX_TASKS> boxes{};
    const size_t tasks = std::min(BOX_TASKS, (points.size() + CHUNK - 1) / CHUNK);
    run_tasks(pool, tasks, [&](size_t task) {
        box_t box;
        const size_t end = (task + 1) * points.size() / tasks;
        for (size_t i = task * points.size() / tasks; i < end; ++i) {
            const glm::vec3 p = points[i].position;
            if (!all_finite(p))
                continue;
            box.low = glm::min(box.low, p);
            box.high = glm::max(box.high, p);
        }
        boxes[task] = box;
    });
    box_t all;
    for (size_t t = 0; t < tasks; ++t) {
        all.low = glm::min(all.low, boxes[t].low);
        all.high = glm::max(all.high, boxes[t].high);
    }
    if (!(all.low.x <= all.high.x))
        return 1.0;
    const glm::dvec3 extent = glm::dvec3(all.high) - glm::dvec3(all.low);
    const double diagonal = glm::length(extent);
    return diagonal > 0.0 ? diagonal : 1.0;
}

void size_points(const size_rule_t& rule, std::vector<point_instance_t>& points,
                 work_pool_t& pool) {
    if (!rule.by_depth && rule.factor == 1.0f)
        return;
    run_tasks(pool, (points.size() + CHUNK - 1) / CHUNK, [&](size_t chunk) {
        const size_t end = std::min(points.size(), (chunk + 1) * CHUNK);
        for (size_t i = chunk * CHUNK; i < end; ++i)
            points[i].scale = drawn_scale(rule, points[i]);
    });
}
