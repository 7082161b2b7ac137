#version 430 core

// The sphere's vertex, and per instance the point it is drawn as.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 point_position;
layout(location = 2) in float point_scale;
layout(location = 3) in vec4 point_color;

uniform mat4 camera_t;
uniform mat4 projection_t;

// Eye space, where the light sits at the eye.
out vec3 eye_position;
out vec3 eye_normal;
flat out vec4 color;

void main() {
    mat4 global_t = mat4(vec4(point_scale, 0.0, 0.0, 0.0), vec4(0.0, point_scale, 0.0, 0.0),
                         vec4(0.0, 0.0, point_scale, 0.0), vec4(point_position, 1.0));
    vec4 eye = camera_t * global_t * vec4(position, 1.0);
    eye_position = eye.xyz;
    // The mesh is centred on the origin, so a position is also its normal;
    // the scale is uniform, so mat3 keeps its direction.
    eye_normal = mat3(camera_t * global_t) * position;
    color = point_color;
    gl_Position = projection_t * eye;
}
