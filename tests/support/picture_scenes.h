// The scenes the picture tests draw: a dense lattice, a sparse random
// cloud, large points, translucent and fading ones among opaque ones,
// spheres peeking out from behind nearer ones, intersecting spheres, spheres
// through the near plane and across the window edges, and a zoom from far
// away to among the points.
#pragma once

#include "support/picture_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace picture_scenes {

// A fixed sequence of numbers in [0, 1).
struct numbers_t {
    uint64_t state;
    float next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
    }
};

inline glm::vec4 colour(numbers_t& n, float alpha = 1.0f) {
    return glm::vec4(0.2f + 0.8f * n.next(), 0.2f + 0.8f * n.next(), 0.2f + 0.8f * n.next(), alpha);
}

// A cube of touching spheres about the orbit centre, in a shuffled order so
// that near and far points mix in the records.
inline std::vector<point_instance_t> lattice(int side, float scale, uint64_t seed) {
    const glm::vec3 centre = -initial_camera_offset();
    numbers_t n{seed};
    std::vector<point_instance_t> points;
    for (int z = 0; z < side; ++z)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const glm::vec3 cell = glm::vec3(x, y, z) - static_cast<float>(side - 1) / 2.0f;
                points.push_back(point_instance_t{centre + cell * 40.0f, scale, colour(n)});
            }
    for (size_t i = points.size() - 1; i > 0; --i)
        std::swap(points[i], points[static_cast<size_t>(n.next() * static_cast<float>(i + 1))]);
    return points;
}

inline std::vector<point_instance_t> random_points(int count, glm::vec3 centre, float spread,
                                                   float least_scale, float most_scale,
                                                   uint64_t seed) {
    numbers_t n{seed};
    std::vector<point_instance_t> points;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 offset(n.next() - 0.5f, n.next() - 0.5f, n.next() - 0.5f);
        const float scale = least_scale + (most_scale - least_scale) * n.next();
        points.push_back(point_instance_t{centre + offset * spread, scale, colour(n)});
    }
    return points;
}

struct scene_t {
    std::string name;
    view_t view;
    std::vector<point_instance_t> points;
    bool some_hidden; // the scene is dense enough that the culling leaves points out
};

inline std::vector<scene_t> scenes() {
    const view_t initial = initial_view();
    const glm::vec3 centre = -initial_camera_offset();
    std::vector<scene_t> all;
    all.push_back({"the dense lattice", initial, lattice(24, 1.0f, 1), true});
    all.push_back({"a sparse random scene", initial,
                   random_points(600, centre, 1500.0f, 0.3f, 3.0f, 2), false});
    all.push_back({"large points as quads", initial, lattice(12, 12.0f, 3), true});

    // Every fifth point translucent, some nearly gone, in front of and among
    // opaque ones, before and after them in the records.
    std::vector<point_instance_t> fading = lattice(16, 1.5f, 4);
    numbers_t n{5};
    for (size_t i = 0; i < fading.size(); i += 5)
        fading[i].color.a = 0.05f + 0.9f * n.next();
    for (point_instance_t p : random_points(300, centre, 900.0f, 2.0f, 6.0f, 6)) {
        p.position = at_eye(initial, glm::vec3(glm::vec2(p.position - centre) * 0.5f, -1900.0f));
        p.color.a = 0.5f;
        fading.insert(fading.begin() + static_cast<ptrdiff_t>(n.next() * fading.size()), p);
    }
    all.push_back({"translucent and fading points among opaque ones", initial, fading, true});

    // Pairs of spheres, one behind the other, the farther peeking out from
    // behind the nearer by a fraction of a pixel to a few pixels on one side:
    // it must be drawn. Small ones in the upper half, large in the lower.
    std::vector<point_instance_t> peeking;
    const float ppu = initial.projection[1][1] * HEIGHT / 2.0f;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column) {
            const int i = row * 8 + column;
            const float pixels_across = row < 3 ? 12.0f : 70.0f;
            const float shift = 0.25f * static_cast<float>(1 + i % 12); // pixels
            const float turn = 0.7f * static_cast<float>(i);
            const glm::vec2 window(100.0f * column + 50.0f - WIDTH / 2.0f,
                                   100.0f * row + 50.0f - HEIGHT / 2.0f);
            for (const float depth : {2000.0f, 2300.0f}) {
                const float units = depth / ppu; // per pixel at this depth
                const glm::vec2 offset = depth > 2000.0f
                                             ? shift * glm::vec2(std::cos(turn), std::sin(turn))
                                             : glm::vec2(0.0f);
                const glm::vec3 eye(glm::vec2(window + offset) * units, -depth);
                const float scale = pixels_across / 2.0f * units / 20.0f;
                peeking.push_back(point_instance_t{at_eye(initial, eye), scale,
                                                   depth > 2000.0f ? glm::vec4(1, 1, 0.2f, 1)
                                                                   : glm::vec4(0.2f, 0.4f, 1, 1)});
            }
        }
    all.push_back({"points peeking out from behind nearer ones", initial, peeking, false});

    // Spheres that pass through each other, of many sizes.
    all.push_back(
        {"intersecting spheres", initial, random_points(800, centre, 500.0f, 1.0f, 8.0f, 7), true});

    // Close to the camera, spheres through the near plane take the mesh.
    std::vector<point_instance_t> near = lattice(10, 1.0f, 8);
    for (int i = 0; i < 6; ++i)
        near.push_back(
            point_instance_t{at_eye(initial, glm::vec3(-60.0f + 24.0f * i, 5.0f, -12.0f)), 1.0f,
                             glm::vec4(0.8f, 0.3f, 0.9f, i % 2 ? 1.0f : 0.6f)});
    all.push_back({"points that take the mesh", initial, near, true});

    // Spheres of every size across the window's edges and corners.
    std::vector<point_instance_t> edges;
    const float depth = 2720.0f;
    const glm::vec2 edge(depth / initial.projection[0][0], depth / initial.projection[1][1]);
    numbers_t e{9};
    for (int i = 0; i < 400; ++i) {
        const float side = e.next() < 0.5f ? -1.0f : 1.0f;
        const float along = 2.0f * e.next() - 1.0f;
        const float past = (e.next() - 0.3f) * 120.0f;
        const glm::vec2 at = i % 2 ? glm::vec2(side * (edge.x + past), along * edge.y)
                                   : glm::vec2(along * edge.x, side * (edge.y + past));
        edges.push_back(point_instance_t{at_eye(initial, glm::vec3(at, -depth + 300.0f * e.next())),
                                         0.5f + 12.0f * e.next() * e.next(), colour(e)});
    }
    all.push_back({"points at the window edges", initial, edges, true});

    // The lattice from far away, where the depth buffer's steps are too
    // coarse to tell its points apart and none is left out, to among them.
    const std::vector<point_instance_t> zoomed = lattice(24, 1.0f, 10);
    for (const float distance : {20000.0f, 2720.0f, 900.0f, 300.0f, 60.0f})
        all.push_back({"a zoom at distance " + std::to_string(static_cast<int>(distance)),
                       initial_view(distance), zoomed, distance < 20000.0f});
    return all;
}

} // namespace picture_scenes
