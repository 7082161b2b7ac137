// The demo's scene: the swarm and the comets, moved each tick.
#include "demo_scene.h"

#include "demo_options.h"
#include "skyvane.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the library's initial view looks.
constexpr demo_vec3_t VIEW_CENTRE{SKYVANE_VIEW_CENTRE_X, SKYVANE_VIEW_CENTRE_Y,
                                  SKYVANE_VIEW_CENTRE_Z};
// The initial view's right, up and backward axes in the world, so that the
// butterfly faces the camera.
constexpr demo_vec3_t VIEW_RIGHT{0.2451, 0.0, -0.9695};
constexpr demo_vec3_t VIEW_UP{-0.7232, 0.666, -0.1828};
constexpr demo_vec3_t VIEW_BACK{0.6457, 0.746, 0.1632};
// World units per attractor unit: the butterfly then fills the initial view.
constexpr double WORLD_PER_UNIT = 40.0;

constexpr double SIGMA = 10.0;
constexpr double RHO = 28.0;
constexpr double BETA = 8.0 / 3.0;

// Attractor time per tick; comets fly faster than the swarm.
constexpr double SWARM_TIME_PER_TICK = 0.006;
constexpr double COMET_TIME_PER_TICK = 0.012;
// Attractor speed that maps to the hot end of the colour ramp.
constexpr double TOP_SPEED = 180.0;

constexpr int COMET_COUNT = 5;
constexpr double TRAIL_SECONDS = 1.5;
constexpr size_t TRAIL_LENGTH = static_cast<size_t>(TRAIL_SECONDS / DEMO_TICK_SECONDS);

static_assert(DEMO_MAX_POINTS + COMET_COUNT * (1 + TRAIL_LENGTH) <= SKYVANE_CAPACITY,
              "the largest scene must fit the point table");

constexpr float SWARM_SCALE = 0.45f;
constexpr float COMET_SCALE = 1.4f;
constexpr float TRAIL_SCALE = 0.8f;
// Reborn points grow from nothing to full size over this time.
constexpr double GROW_SECONDS = 1.5;
// Every swarm point is reborn about this often, so the swarm keeps renewing.
constexpr double SWARM_LIFE_SECONDS = 12.0;

demo_vec3_t lorenz_velocity(const demo_vec3_t& p) {
    return {SIGMA * (p.y - p.x), p.x * (RHO - p.z) - p.y, p.x * p.y - BETA * p.z};
}

demo_vec3_t add_scaled(const demo_vec3_t& a, const demo_vec3_t& b, double k) {
    return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k};
}

demo_vec3_t lorenz_step(const demo_vec3_t& p, double dt) {
    const demo_vec3_t k1 = lorenz_velocity(p);
    const demo_vec3_t k2 = lorenz_velocity(add_scaled(p, k1, dt / 2));
    const demo_vec3_t k3 = lorenz_velocity(add_scaled(p, k2, dt / 2));
    const demo_vec3_t k4 = lorenz_velocity(add_scaled(p, k3, dt));
    demo_vec3_t next = p;
    next = add_scaled(next, k1, dt / 6);
    next = add_scaled(next, k2, dt / 3);
    next = add_scaled(next, k3, dt / 3);
    next = add_scaled(next, k4, dt / 6);
    return next;
}

double speed_of(const demo_vec3_t& p) {
    const demo_vec3_t v = lorenz_velocity(p);
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The two wings lie side by side along the attractor's x = y diagonal, which
// goes across the view; the thin x = -y direction goes into it and z (the
// axis of symmetry) points up.
demo_vec3_t to_world(const demo_vec3_t& p) {
    const double across = (p.x + p.y) / std::sqrt(2.0);
    const double depth = (p.y - p.x) / std::sqrt(2.0);
    demo_vec3_t w = VIEW_CENTRE;
    w = add_scaled(w, VIEW_RIGHT, across * WORLD_PER_UNIT);
    w = add_scaled(w, VIEW_UP, (p.z - RHO + 3) * WORLD_PER_UNIT);
    w = add_scaled(w, VIEW_BACK, depth * WORLD_PER_UNIT);
    return w;
}

uint64_t create_at(const demo_vec3_t& p) {
    const demo_vec3_t w = to_world(p);
    return create_point(static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z));
}

void move_to(uint64_t slot, const demo_vec3_t& p) {
    const demo_vec3_t w = to_world(p);
    update_point(slot, static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z));
}

// Slow is deep blue, then cyan, green and yellow, fast is red.
void color_by_speed(uint64_t slot, double speed) {
    static const float RAMP[][3] = {
        {0.15f, 0.25f, 1.0f}, {0.0f, 0.9f, 1.0f}, {0.2f, 1.0f, 0.3f},
        {1.0f, 0.95f, 0.1f},  {1.0f, 0.2f, 0.1f},
    };
    constexpr int LAST = sizeof RAMP / sizeof RAMP[0] - 1;
    const double t = std::clamp(speed / TOP_SPEED, 0.0, 1.0) * LAST;
    const int i = std::min(static_cast<int>(t), LAST - 1);
    const float f = static_cast<float>(t - i);
    set_color(slot, RAMP[i][0] + (RAMP[i + 1][0] - RAMP[i][0]) * f,
              RAMP[i][1] + (RAMP[i + 1][1] - RAMP[i][1]) * f,
              RAMP[i][2] + (RAMP[i + 1][2] - RAMP[i][2]) * f);
}

// Places along one long run of the flow, once it has settled onto the
// attractor: starts drawn from them cover both wings at once.
std::vector<demo_vec3_t> trace_attractor() {
    demo_vec3_t p{1.0, 1.0, 1.0};
    for (int i = 0; i < 2000; ++i)
        p = lorenz_step(p, 0.005);
    std::vector<demo_vec3_t> samples(20000);
    for (demo_vec3_t& sample : samples) {
        p = lorenz_step(p, 0.005);
        sample = p;
    }
    return samples;
}

demo_vec3_t random_start(demo_scene_t& scene) {
    std::uniform_int_distribution<size_t> pick(0, scene.attractor.size() - 1);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    const demo_vec3_t p = scene.attractor[pick(scene.random)];
    return {p.x + jitter(scene.random), p.y + jitter(scene.random), p.z + jitter(scene.random)};
}

void rebirth(swarm_point_t& point, demo_scene_t& scene) {
    clear_point(point.slot);
    point.state = random_start(scene);
    point.slot = create_at(point.state);
    point.age = 0.0;
    set_scale(point.slot, 0.0f);
    color_by_speed(point.slot, speed_of(point.state));
}

void step_comet(comet_t& comet) {
    comet.state = lorenz_step(comet.state, COMET_TIME_PER_TICK);
    move_to(comet.slot, comet.state);

    // The oldest trail point has faded out by now: its slot is given back.
    uint64_t& oldest = comet.trail[comet.trail_next];
    if (oldest != SKYVANE_NO_SLOT)
        clear_point(oldest);
    oldest = create_at(comet.state);
    set_color(oldest, comet.red, comet.green, comet.blue);
    set_scale(oldest, TRAIL_SCALE);
    set_lifetime(oldest, static_cast<float>(TRAIL_SECONDS));
    comet.trail_next = (comet.trail_next + 1) % comet.trail.size();
}

} // namespace

demo_scene_t create_scene(int swarm_size) {
    demo_scene_t scene{};
    scene.random.seed(20240611u);
    scene.attractor = trace_attractor();
    for (int i = 0; i < swarm_size; ++i) {
        swarm_point_t point{};
        point.state = random_start(scene);
        point.slot = create_at(point.state);
        // Rebirth goes round from the first point, so the first is the oldest.
        point.age = SWARM_LIFE_SECONDS * (swarm_size - i) / swarm_size;
        color_by_speed(point.slot, speed_of(point.state));
        set_scale(point.slot, SWARM_SCALE);
        scene.swarm.push_back(point);
    }
    static const float COMET_COLORS[COMET_COUNT][3] = {
        {1.0f, 1.0f, 1.0f}, {1.0f, 0.4f, 0.9f}, {0.6f, 1.0f, 1.0f},
        {1.0f, 0.8f, 0.4f}, {0.7f, 0.6f, 1.0f},
    };
    for (const auto& color : COMET_COLORS) {
        comet_t comet{};
        comet.state = random_start(scene);
        comet.slot = create_at(comet.state);
        comet.red = color[0];
        comet.green = color[1];
        comet.blue = color[2];
        set_color(comet.slot, comet.red, comet.green, comet.blue);
        set_scale(comet.slot, COMET_SCALE);
        comet.trail.assign(TRAIL_LENGTH, SKYVANE_NO_SLOT);
        scene.comets.push_back(comet);
    }
    return scene;
}

void step_scene(demo_scene_t& scene) {
    // Rebirths per tick that renew the whole swarm once per SWARM_LIFE_SECONDS.
    const size_t rebirths =
        std::max<size_t>(1, static_cast<size_t>(std::lround(scene.swarm.size() * DEMO_TICK_SECONDS /
                                                            SWARM_LIFE_SECONDS)));
    for (size_t i = 0; i < rebirths; ++i) {
        rebirth(scene.swarm[scene.rebirth_cursor], scene);
        scene.rebirth_cursor = (scene.rebirth_cursor + 1) % scene.swarm.size();
    }

    for (swarm_point_t& point : scene.swarm) {
        point.state = lorenz_step(point.state, SWARM_TIME_PER_TICK);
        point.age += DEMO_TICK_SECONDS;
        move_to(point.slot, point.state);
        color_by_speed(point.slot, speed_of(point.state));
        // One tick past the growth, so the last step lands on the full size.
        if (point.age < GROW_SECONDS + DEMO_TICK_SECONDS)
            set_scale(point.slot,
                      static_cast<float>(SWARM_SCALE * std::min(1.0, point.age / GROW_SECONDS)));
    }
    for (comet_t& comet : scene.comets)
        step_comet(comet);
}

void clear_scene(demo_scene_t& scene) {
    for (const swarm_point_t& point : scene.swarm)
        clear_point(point.slot);
    for (const comet_t& comet : scene.comets) {
        clear_point(comet.slot);
        for (uint64_t slot : comet.trail)
            if (slot != SKYVANE_NO_SLOT)
                clear_point(slot);
    }
    scene.swarm.clear();
    scene.comets.clear();
}

size_t scene_point_bound(const demo_scene_t& scene) {
    size_t bound = scene.swarm.size();
    for (const comet_t& comet : scene.comets)
        bound += 1 + comet.trail.size();
    return bound;
}
