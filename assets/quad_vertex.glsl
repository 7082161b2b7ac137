#version 430 core

// Four corners per point: the window rectangle, in pixels, over which the
// frame found the sphere may show. The fragment shader casts each pixel's
// eye ray onto the sphere, as for a sprite.
layout(location = 1) in vec3 point_position;
layout(location = 2) in float point_scale;
layout(location = 3) in vec4 point_color;
layout(location = 4) in vec4 point_extent; // left, bottom, right, top

uniform mat4 camera_t;
uniform float sphere_radius; // the mesh's, at scale 1
uniform vec2 window_size;    // pixels

flat out vec3 centre;
flat out float radius;
flat out vec4 color;

void main() {
    centre = (camera_t * vec4(point_position, 1.0)).xyz;
    radius = sphere_radius * abs(point_scale);
    color = point_color;
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    vec2 pixel = mix(point_extent.xy, point_extent.zw, corner);
    // The depth comes from the fragment shader.
    gl_Position = vec4(pixel / window_size * 2.0 - 1.0, 0.0, 1.0);
}
