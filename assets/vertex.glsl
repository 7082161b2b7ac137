#version 430 core

// One vertex per point: the frame's record of it.
layout(location = 1) in vec3 point_position;
layout(location = 2) in float point_scale;
layout(location = 3) in vec4 point_color;

uniform mat4 camera_t;
uniform mat4 projection_t;
uniform float sphere_radius;   // the mesh's, at scale 1
uniform vec2 window_size;      // pixels
uniform float viewport_margin; // pixels the viewport reaches past each window edge

// The sphere in eye space, where the light sits at the eye.
flat out vec3 centre;
flat out float radius;
flat out vec4 color;

// Half the width, in units of x/-z, of the sphere's outline along one axis,
// from the projection of its centre: the two tangents from the eye fall at
// (c*depth -+ r*h) / (depth^2 - r^2) with h = sqrt(c^2 + depth^2 - r^2), and
// the one farther from the centre's projection sets the sprite's size.
float half_extent(float c, float depth, float r) {
    float tangent = sqrt(c * c + depth * depth - r * r);
    return (abs(c) * depth + r * tangent) / (depth * depth - r * r) - abs(c) / depth;
}

void main() {
    centre = (camera_t * vec4(point_position, 1.0)).xyz;
    radius = sphere_radius * abs(point_scale);
    color = point_color;
    float depth = -centre.z;
    float half_width =
        max(half_extent(centre.x, depth, radius), half_extent(centre.y, depth, radius));
    // One pixel of slack, as the frame's choice of sprites allows for.
    gl_PointSize = half_width * projection_t[1][1] * window_size.y + 1.0;
    vec4 clip = projection_t * vec4(centre, 1.0);
    // The viewport is the window grown by the margin on every side, so that
    // a sprite whose centre is just outside still shows; shrinking x and y
    // puts every point where the window's own viewport would.
    clip.xy *= window_size / (window_size + 2.0 * viewport_margin);
    gl_Position = clip;
}
