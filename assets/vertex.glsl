#version 430 core

// One vertex per point: the frame's record of it, with the sprite's pixels
// across, worked out by the frame to cover the sphere's outline.
layout(location = 1) in vec3 point_position;
layout(location = 2) in float point_scale;
layout(location = 3) in vec4 point_color;
layout(location = 4) in vec4 point_extent;

uniform mat4 camera_t;
uniform mat4 projection_t;
uniform float sphere_radius;   // the mesh's, at scale 1
uniform vec2 window_size;      // pixels
uniform float viewport_margin; // pixels the viewport reaches past each window edge

// The sphere in eye space, where the light sits at the eye.
flat out vec3 centre;
flat out float radius;
flat out vec4 color;

void main() {
    centre = (camera_t * vec4(point_position, 1.0)).xyz;
    radius = sphere_radius * abs(point_scale);
    color = point_color;
    gl_PointSize = point_extent.x;
    vec4 clip = projection_t * vec4(centre, 1.0);
    // The viewport is the window grown by the margin on every side, so that
    // a sprite whose centre is just outside still shows; shrinking x and y
    // puts every point where the window's own viewport would.
    clip.xy *= window_size / (window_size + 2.0 * viewport_margin);
    gl_Position = clip;
}
