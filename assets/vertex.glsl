#version 430 core

layout(location = 0) in vec3 position;

uniform mat4 global_t;
uniform mat4 camera_t;
uniform mat4 projection_t;

// Eye space, where the light sits at the eye.
out vec3 eye_position;
out vec3 eye_normal;

void main() {
    vec4 eye = camera_t * global_t * vec4(position, 1.0);
    eye_position = eye.xyz;
    // The mesh is centred on the origin, so a position is also its normal;
    // the model's scale is uniform, so mat3 keeps its direction.
    eye_normal = mat3(camera_t * global_t) * position;
    gl_Position = projection_t * eye;
}
