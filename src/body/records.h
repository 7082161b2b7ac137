// The mesh record shared by the OBJ loader and the renderer.
#pragma once

#include <cstdint>

// One parsed OBJ file. Copies share the arrays, which the mesh cache owns.
struct mesh_t {
    float* vertices;
    int32_t vertex_float_count;
    int32_t* indices;
    int32_t index_count;
};
