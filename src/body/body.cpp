#include "body/body.h"

#include "body/mesh.h"
#include "shader/shader.h"
#include "shader/uniform.h"

#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

bool load_body(body_t& body, const char* path) {
    mesh_t mesh;
    if (!get_cached_mesh(path, mesh))
        return false;
    if (mesh.vertex_float_count == 0 || mesh.index_count == 0) {
        std::printf("Obj file appears incomplete or corrupted. Num verts %d. Num Faces %d.\n",
                    mesh.vertex_float_count, mesh.index_count);
        return false;
    }

    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, mesh.vertex_float_count * sizeof(float), mesh.vertices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.index_count * sizeof(int32_t), mesh.indices,
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);

    body.model = glm::mat4(1.0f);
    body.color = glm::vec4(0.0f);
    body.scale = 0.0f;
    body.ebo = ebo;
    body.vao = vao;
    body.vbo = vbo;
    body.program = 0;
    body.mesh = mesh;
    return true;
}

bool init_body(body_t& body, float scale, const glm::vec4& color) {
    const bool built = load_body(body, MESH_PATH);
    if (!built)
        return false;
    body.scale = scale;
    body.color = color;
    return true;
}

void draw_body(const body_t& body) {
    use_program(body.program);
    set_uniform(body.program, "global_t", glm::scale(body.model, glm::vec3(body.scale)));
    set_uniform(body.program, "color", body.color);
    glBindVertexArray(body.vao);
    glDrawElements(GL_TRIANGLES, body.mesh.index_count, GL_UNSIGNED_INT, nullptr);
}
