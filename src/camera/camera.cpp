#include "camera/camera.h"

#include <glm/gtc/matrix_transform.hpp>

orbit_camera_t camera;
projection_params_t projection_params;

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
    const float closer = distance - amount * 30.0f;
    distance = closer > 0.0f ? closer : 0.0f;
}

projection_params_t::projection_params_t(float width, float height, float fov)
    : fov(fov), width(width), height(height) {}

glm::mat4 projection_params_t::projection() const {
    return glm::infinitePerspective(glm::radians(fov), width / height, 0.1f);
}

void reset_view(float width, float height) {
    camera = orbit_camera_t(initial_camera_offset(), INITIAL_CAMERA_DISTANCE);
    camera.yaw = INITIAL_CAMERA_YAW;
    camera.pitch = INITIAL_CAMERA_PITCH;
    projection_params = projection_params_t(width, height, PROJECTION_FOV_DEGREES);
}
