#version 430 core

// A point's sphere, for the sprite and the quad: each pixel's eye ray cast
// onto it, lit from the eye, with the depth of the hit.
flat in vec3 centre;
flat in float radius;
flat in vec4 color;

uniform mat4 projection_t;
uniform vec2 window_size;

out vec4 fragment_color;

// Share of the colour a surface turned away from the eye keeps.
const float AMBIENT = 0.3;

void main() {
    // The eye ray through this pixel; the projection is symmetric, so its
    // two diagonal terms turn window positions into x/-z and y/-z.
    vec2 ndc = gl_FragCoord.xy / window_size * 2.0 - 1.0;
    vec3 ray = normalize(vec3(ndc.x / projection_t[0][0], ndc.y / projection_t[1][1], -1.0));
    // The nearest hit on the sphere, found from the ray's closest approach to
    // the centre, which keeps its precision however far the sphere is.
    float along = dot(ray, centre);
    vec3 off_ray = centre - along * ray;
    float depth_squared = radius * radius - dot(off_ray, off_ray);
    if (depth_squared <= 0.0)
        discard;
    float inside = sqrt(depth_squared);
    // The light sits at the eye: the surface faces it by the cosine between
    // the normal and the ray, which is how far the hit lies before the
    // closest approach, over the radius.
    float facing = inside / radius;
    fragment_color = vec4(color.rgb * mix(AMBIENT, 1.0, facing), color.a);
    float z = (along - inside) * ray.z;
    gl_FragDepth = 0.5 * (projection_t[2][2] * z + projection_t[3][2]) / -z + 0.5;
}
