// The points every benchmark draws, and the run of the library they live in.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;

// Where the i-th point of a scene sits: a shuffled 39x39x39 lattice of
// touching spheres around the orbit centre of the initial camera, so any
// count spreads over the same view.
glm::vec3 scene_position(int32_t i);

// Creates the scene's points `first` to `first + count - 1`; their slots, in
// order.
std::vector<uint64_t> create_scene(int32_t count, int32_t first = 0);

// True once a frame has drawn every live point, polled under point_lock;
// false after `timeout` seconds.
bool wait_until_drawn(double timeout);

// True once `count` more frames have been presented; false after `timeout`.
bool wait_for_frames(uint64_t count, double timeout);

// Calls stop until it returns true.
struct stop_result_t {
    double seconds; // from the first call until the true one returned
    int calls;
};
stop_result_t stop_fully();
