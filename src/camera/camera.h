// The orbit camera and the projection the render thread draws with.
#pragma once

#include "skyvane.h"

#include <glm/glm.hpp>

// The scene is shifted by `offset`, turned by `yaw` about Y and then `pitch`
// about X, and seen from `distance` down the view axis; -offset is the
// orbit centre.
struct orbit_camera_t {
    glm::vec3 offset;
    float yaw;
    float pitch;
    float distance;

    orbit_camera_t() = default;
    orbit_camera_t(glm::vec3 offset, float distance);

    glm::mat4 view() const;
    glm::mat4 inverse_view() const;
    // Cursor movement in screen units: 100 units per radian.
    void rotate(glm::vec2 delta);
    // Cursor movement in screen units: distance/1000 world units per unit.
    void pan(glm::vec2 delta);
    // Scroll units: each unit in brings the camera ZOOM_SHARE of its
    // distance closer, each unit out undoes one in, so a notch is the same
    // gesture at every scale. It never comes nearer than the near plane, nor
    // moves a camera that is already nearer the other way.
    void zoom(float amount);
};

struct projection_params_t {
    float fov; // vertical, degrees
    float width;
    float height;

    projection_params_t() = default;
    projection_params_t(float width, float height, float fov);

    // Right-handed infinite perspective, near plane 0.1, depth -1 to 1.
    glm::mat4 projection() const;
};

// The share of the distance one scroll unit in takes off.
constexpr float ZOOM_SHARE = 0.1f;
// The projection's near plane, and the nearest a zoom brings the camera.
constexpr float NEAR_PLANE = 0.1f;

// The view every render thread starts from.
constexpr float INITIAL_CAMERA_DISTANCE = 2720.0f;
constexpr float INITIAL_CAMERA_YAW = 4.96f;
constexpr float INITIAL_CAMERA_PITCH = 0.842f;
constexpr float PROJECTION_FOV_DEGREES = 45.0f;
inline glm::vec3 initial_camera_offset() {
    return glm::vec3(static_cast<float>(-SKYVANE_VIEW_CENTRE_X),
                     static_cast<float>(-SKYVANE_VIEW_CENTRE_Y),
                     static_cast<float>(-SKYVANE_VIEW_CENTRE_Z));
}

// The camera every render thread starts from.
orbit_camera_t initial_camera();

// An axis-aligned box grown around spheres; empty until the first one.
struct frame_box_t {
    glm::vec3 low;
    glm::vec3 high;
    bool empty = true;
};

// Grows the box around a sphere; one with a position or radius that is not
// finite is left out, so it cannot hide every other point.
void add_sphere(frame_box_t& box, glm::vec3 centre, float radius);

// Turns the camera to look at the box's centre from a distance at which the
// box's bounding sphere fits the narrower side of the view, less
// `margin_pixels` at each edge (for points whose size on screen is the same
// at any distance); the angles are kept, and so is the distance for a box
// of no extent. An empty box changes nothing.
void frame_box(orbit_camera_t& camera, const frame_box_t& box, const projection_params_t& params,
               float margin_pixels = 0.0f);

// Turns the camera to look from the eye at the target with +Y up: the
// target becomes the orbit centre at the eye's distance. The camera has no
// up vector, so a target straight above or below the eye is a pitch of a
// quarter turn with the yaw kept; an eye at the target keeps both angles.
void aim_camera(orbit_camera_t& camera, glm::vec3 eye, glm::vec3 target);
