// The orbit camera's matrices and moves: orbit, pan, zoom, framing a box
// and aiming from an eye at a target.
#include "camera/camera.h"

#include "camera/finite.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

orbit_camera_t::orbit_camera_t(glm::vec3 offset, float distance)
    : offset(offset), yaw(0.0f), pitch(0.0f), distance(distance) {}

glm::mat4 orbit_camera_t::view() const {
    const glm::mat4 identity(1.0f);
    const glm::mat4 to_centre = glm::translate(identity, offset);
    const glm::mat4 turn_yaw = glm::rotate(identity, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 turn_pitch = glm::rotate(identity, pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::mat4 back_off = glm::translate(identity, glm::vec3(0.0f, 0.0f, -distance));
    return ((back_off * turn_pitch) * turn_yaw) * to_centre;
}

glm::mat4 orbit_camera_t::inverse_view() const {
    return glm::inverse(view());
}

void orbit_camera_t::rotate(glm::vec2 delta) {
    yaw += delta.x / 100.0f;
    pitch += delta.y / 100.0f;
}

void orbit_camera_t::pan(glm::vec2 delta) {
    // The cursor's y grows downward, the view's upward. With w = 0 only the
    // rotation of the inverse acts: a move along the camera's own axes.
    const glm::vec4 screen(delta.x, -delta.y, 0.0f, 0.0f);
    glm::vec4 world = inverse_view() * screen;
    world = world * distance;
    world = world / 1000.0f;
    offset += glm::vec3(world);
}

void orbit_camera_t::zoom(float amount) {
    if (amount == 0.0f)
        return;
    const float zoomed = distance * std::pow(1.0f - ZOOM_SHARE, amount);
    const float bounded = std::clamp(zoomed, NEAR_PLANE, std::numeric_limits<float>::max());
    distance = amount > 0.0f ? std::min(distance, bounded) : std::max(distance, bounded);
}

projection_params_t::projection_params_t(float width, float height, float fov)
    : fov(fov), width(width), height(height) {}

glm::mat4 projection_params_t::projection() const {
    return glm::infinitePerspective(glm::radians(fov), width / height, NEAR_PLANE);
}

orbit_camera_t initial_camera() {
    orbit_camera_t initial(initial_camera_offset(), INITIAL_CAMERA_DISTANCE);
    initial.yaw = INITIAL_CAMERA_YAW;
    initial.pitch = INITIAL_CAMERA_PITCH;
    return initial;
}

void add_sphere(frame_box_t& box, glm::vec3 centre, float radius) {
    const glm::vec3 reach(std::fabs(radius));
    if (!std::isfinite(radius) || !all_finite(centre))
        return;
    box.low = box.empty ? centre - reach : glm::min(box.low, centre - reach);
    box.high = box.empty ? centre + reach : glm::max(box.high, centre + reach);
    box.empty = false;
}

void frame_box(orbit_camera_t& camera, const frame_box_t& box, const projection_params_t& params,
               float margin_pixels) {
    if (box.empty)
        return;
    const float half_fov = glm::radians(params.fov) / 2.0f;
    const float aspect = params.height > 0.0f ? params.width / params.height : 1.0f;
    // The horizontal half-angle is the narrower one in a window taller than wide.
    const float half_pixels = std::min(params.width, params.height) / 2.0f;
    // A margin past most of the view leaves a tenth of it for the box.
    const float share =
        half_pixels > 0.0f ? std::max(1.0f - margin_pixels / half_pixels, 0.1f) : 1.0f;
    const float narrower =
        std::atan(std::tan(std::min(half_fov, std::atan(std::tan(half_fov) * aspect))) * share);
    const float radius = glm::length(box.high - box.low) / 2.0f;
    camera.offset = -(box.low + box.high) / 2.0f;
    // A box of no extent (one point of size 0, or sized in pixels) is seen
    // from where the camera is.
    if (radius > 0.0f)
        camera.distance = radius / std::sin(narrower);
}

void aim_camera(orbit_camera_t& camera, glm::vec3 eye, glm::vec3 target) {
    // The eye sits at centre + distance * (-cos(pitch) sin(yaw), sin(pitch),
    // cos(pitch) cos(yaw)), the view's +Z axis turned back into the world.
    const glm::vec3 back = eye - target;
    const float distance = glm::length(back);
    // Coordinates near the float range's end have no distance between them.
    if (!std::isfinite(distance))
        return;
    camera.offset = -target;
    camera.distance = distance;
    if (!(distance > 0.0f))
        return;
    const glm::vec3 direction = back / distance;
    const float level = std::hypot(direction.x, direction.z);
    camera.pitch = std::atan2(direction.y, level);
    if (level > 1e-6f)
        camera.yaw = std::atan2(-direction.x, direction.z);
    else
        camera.pitch = direction.y > 0.0f ? glm::half_pi<float>() : -glm::half_pi<float>();
}
