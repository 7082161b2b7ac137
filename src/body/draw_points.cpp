#include "body/draw_points.h"

#include "body/body.h"

void draw_point_instances(const std::vector<point_instance_t>& points) {
    if (points.empty() || point_body.vao == 0)
        return;
    const auto count = static_cast<GLsizei>(points.size());
    glBindBuffer(GL_ARRAY_BUFFER, point_body.instance_vbo);
    // A fresh store every frame, so the upload never waits for the last draw.
    glBufferData(GL_ARRAY_BUFFER, count * sizeof(point_instance_t), points.data(), GL_STREAM_DRAW);
    glBindVertexArray(point_body.vao);
    glDrawElementsInstanced(GL_TRIANGLES, point_body.index_count, GL_UNSIGNED_INT, nullptr, count);
}
