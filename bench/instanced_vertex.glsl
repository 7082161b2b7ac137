#version 430 core

// The sphere shaders' arithmetic, with the model matrix and the colour taken
// per instance instead of per draw call.
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 placement; // translation, then the uniform scale
layout(location = 2) in vec4 instance_color;

uniform mat4 camera_t;
uniform mat4 projection_t;

out vec3 eye_position;
out vec3 eye_normal;
flat out vec4 color;

void main() {
    float s = placement.w;
    mat4 global_t = mat4(vec4(s, 0.0, 0.0, 0.0), vec4(0.0, s, 0.0, 0.0), vec4(0.0, 0.0, s, 0.0),
                         vec4(placement.xyz, 1.0));
    vec4 eye = camera_t * global_t * vec4(position, 1.0);
    eye_position = eye.xyz;
    eye_normal = mat3(camera_t * global_t) * position;
    color = instance_color;
    gl_Position = projection_t * eye;
}
