// The mesh and body records shared by the point table, the OBJ loader and
// the renderer.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

// One parsed OBJ file. Copies share the arrays, which the mesh cache owns.
struct mesh_t {
    float* vertices;
    int32_t vertex_float_count;
    int32_t* indices;
    int32_t index_count;
};

// The drawable instance of one point.
struct body_t {
    glm::mat4 model; // column 3 holds the drawn translation
    glm::vec4 color; // alpha carries the fade
    float scale;
    uint32_t ebo;
    uint32_t vao;
    uint32_t vbo;
    uint32_t program;
    mesh_t mesh;
};
