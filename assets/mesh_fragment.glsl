#version 430 core

// A point drawn from the mesh: each fragment lit from the eye.
in vec3 eye_position;
in vec3 eye_normal;

flat in vec4 color;

out vec4 fragment_color;

// Share of the colour a surface turned away from the eye keeps.
const float AMBIENT = 0.3;

void main() {
    vec3 to_eye = normalize(-eye_position);
    float facing = max(dot(normalize(eye_normal), to_eye), 0.0);
    fragment_color = vec4(color.rgb * mix(AMBIENT, 1.0, facing), color.a);
}
