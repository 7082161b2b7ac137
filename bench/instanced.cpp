/*
 * Draws all spheres with one instanced call, as a yardstick for the library's own draw path.
 * init_instanced has to succeed once before draw_instanced is called; it records the mesh and
 * attribute layout in a vertex array, and each draw then replaces only the per-instance data.
 */
#include "instanced.h"

#include "body/body.h"
#include "body/mesh.h"
#include "shader/shader.h"

#include <cstddef>

bool init_instanced(instanced_t& reference) {
    mesh_t mesh{};
    // Both loads come before any buffer is generated, so a false return leaves the vertex array
    // and buffer names unset.
    if (!link_program(reference.program, BENCH_SHADER_DIR "/instanced_vertex.glsl",
                      BENCH_SHADER_DIR "/instanced_fragment.glsl") ||
        !get_cached_mesh(MESH_PATH, mesh))
        return false;
    reference.index_count = mesh.index_count;

    glGenVertexArrays(1, &reference.vao);
    glGenBuffers(1, &reference.mesh_vbo);
    glGenBuffers(1, &reference.mesh_ebo);
    glGenBuffers(1, &reference.instance_vbo);
    glBindVertexArray(reference.vao);
    glBindBuffer(GL_ARRAY_BUFFER, reference.mesh_vbo);
    glBufferData(GL_ARRAY_BUFFER, mesh.vertex_float_count * sizeof(float), mesh.vertices,
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, reference.mesh_ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.index_count * sizeof(int32_t), mesh.indices,
                 GL_STATIC_DRAW);

    // Attributes 1 and 2 remember the buffer bound here. It has no store yet; draw_instanced
    // supplies one.
    glBindBuffer(GL_ARRAY_BUFFER, reference.instance_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(instance_t));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(instance_t, placement)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(instance_t, color)));
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // A divisor of 1 advances these attributes once per sphere, while attribute 0 still advances
    // per vertex.
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

// The caller has to make reference.program current first, as nothing here does. The instance count
// follows the vector's size.
void draw_instanced(instanced_t& reference) {
    const auto count = static_cast<GLsizei>(reference.instances.size());
    glBindBuffer(GL_ARRAY_BUFFER, reference.instance_vbo);
    // A fresh store each frame, so the upload never waits for the last draw.
    glBufferData(GL_ARRAY_BUFFER, count * sizeof(instance_t), reference.instances.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(reference.vao);
    glDrawElementsInstanced(GL_TRIANGLES, reference.index_count, GL_UNSIGNED_INT, nullptr, count);
}
