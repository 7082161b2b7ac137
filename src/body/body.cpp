// The mesh body of the current context: the cached mesh uploaded once, with
// the per-point record buffer its instanced draw reads.
#include "body/body.h"

#include "body/mesh.h"
#include "body/point_instance.h"
#include "body/record_buffer.h"
#include "messages/messages.h"

#include <cstdint>

// Takes the mesh from the process-wide cache, refuses one without vertices or indices, and builds
// its GL objects in a local that is copied to the caller's body at the end. Both failure returns
// come before the first GL call, so they create no objects to release. The vertex array remembers
// the mesh's and the records' attributes, so a draw binds just that array and refills the instance
// buffer.
body_load_t load_body(body_t& body, const char* path) {
    mesh_t mesh;
    if (!get_cached_mesh(path, mesh))
        return body_load_t::unreadable;
    if (mesh.vertex_float_count == 0 || mesh.index_count == 0) {
        print_message(message_t::mesh_incomplete, mesh.vertex_float_count, mesh.index_count);
        return body_load_t::unusable;
    }

    body_t loaded{};
    loaded.index_count = mesh.index_count;
    loaded.radius = mesh_radius(mesh);
    glGenVertexArrays(1, &loaded.vao);
    glGenBuffers(1, &loaded.mesh_vbo);
    glGenBuffers(1, &loaded.mesh_ebo);
    glGenBuffers(1, &loaded.instance_vbo);
    glBindVertexArray(loaded.vao);
    glBindBuffer(GL_ARRAY_BUFFER, loaded.mesh_vbo);
    glBufferData(GL_ARRAY_BUFFER, mesh.vertex_float_count * sizeof(float), mesh.vertices,
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, loaded.mesh_ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.index_count * sizeof(int32_t), mesh.indices,
                 GL_STATIC_DRAW);

    glBindBuffer(GL_ARRAY_BUFFER, loaded.instance_vbo);
    point_attributes(sizeof(point_instance_t), 0, 1);
    // The element buffer is still bound here: its binding belongs to the vertex array, and
    // unbinding it first would leave the array without indices.
    glBindVertexArray(0);
    body = loaded;
    return body_load_t::loaded;
}
