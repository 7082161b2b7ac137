// The sphere every point is drawn with: the cached mesh, uploaded once per
// GL context into one vertex array that also reads the per-point records.
#pragma once

#include <glad/gl.h>

// Attribute 0 is the mesh's vertex position; 1 to 3 are the position, scale
// and colour of a point_instance_t, one record per instance.
struct body_t {
    GLuint vao;
    GLuint mesh_vbo;
    GLuint mesh_ebo;
    GLuint instance_vbo;
    GLsizei index_count;
    float radius; // of the sphere the mesh stands for: its farthest vertex
};

enum class body_load_t {
    loaded,
    unreadable, // the file could not be read; nothing printed
    unusable,   // read, but it holds no vertex or no face; printed
};

// Uploads the mesh of the OBJ file (parsed once per process through the
// mesh cache) into new GL objects; a failure leaves the body untouched.
// An unusable mesh stays cached, so no later load of the path succeeds.
body_load_t load_body(body_t& body, const char* path);
