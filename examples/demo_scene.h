// The demo's scene: a swarm flowing along the Lorenz attractor, coloured by
// speed and growing in as it is reborn, and a few comets whose fading trails
// are made of short-lived points.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

struct demo_vec3_t {
    double x, y, z;
};

struct swarm_point_t {
    demo_vec3_t state; // position in the attractor's own coordinates
    uint64_t slot;
    double age; // seconds since it was (re)born
};

struct comet_t {
    demo_vec3_t state;
    uint64_t slot;
    float red, green, blue;
    std::vector<uint64_t> trail; // a ring of slots, oldest at trail_next
    size_t trail_next;
};

struct demo_scene_t {
    std::vector<demo_vec3_t> attractor; // places on the attractor to start from
    std::vector<swarm_point_t> swarm;
    std::vector<comet_t> comets;
    size_t rebirth_cursor;
    std::mt19937 random;
};

// How often the host moves the points: each move glides for 0.05 s, so at
// this rate one glide ends as the next begins.
constexpr double DEMO_TICK_SECONDS = 0.05;

// Creates every point of the scene; the library must be running.
demo_scene_t create_scene(int swarm_size);
// Advances the scene by one tick and hands every change to the library.
void step_scene(demo_scene_t& scene);
// Clears every point the scene holds.
void clear_scene(demo_scene_t& scene);
// The most points the scene ever holds at once.
size_t scene_point_bound(const demo_scene_t& scene);
