// The reference the per-point path is measured against: the same spheres in
// the same colours at the same places, drawn by one instanced call.
#pragma once

#include <glad/gl.h>

#include <glm/glm.hpp>
#include <vector>

// What one point contributes to the instanced draw.
struct instance_t {
    glm::vec4 placement; // drawn translation, then the scale
    glm::vec4 color;
};

struct instanced_t {
    GLuint program;
    GLuint vao;
    GLuint mesh_vbo;
    GLuint mesh_ebo;
    GLuint instance_vbo;
    GLsizei index_count;
    std::vector<instance_t> instances; // this frame's, in slot order
};

// Links the reference shaders and uploads the mesh once; needs a current
// context. False when the shaders or the mesh cannot be loaded.
bool init_instanced(instanced_t& reference);

// Uploads this frame's instances and draws them all with one call.
void draw_instanced(instanced_t& reference);
