#include "body/draw_points.h"

#include "body/draw_sprites.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "skyvane/render/render_state.h"

namespace {

void use_camera(GLuint program, const frame_view_t& frame) {
    use_program(program);
    set_uniform(program, "camera_t", frame.view);
    set_uniform(program, "projection_t", frame.projection);
}

} // namespace

void draw_point_instances(const std::vector<point_instance_t>& points, const frame_view_t& frame) {
    sorted_points.sprites.clear();
    sorted_points.meshes.clear();
    if (points.empty() || point_body.vao == 0 || sprite_body.vao == 0)
        return;
    const sprite_frame_t sprites = sprite_frame(sprite_body, frame.window);
    const point_view_t view =
        make_point_view(frame.view, frame.projection, static_cast<float>(frame.window.y),
                        point_body.radius, sprites.largest);
    sort_points(view, points, sorted_points);
    if (!sorted_points.sprites.empty()) {
        use_camera(frame.sprite_program, frame);
        draw_sprites(sprite_body, frame.sprite_program, sprites, point_body.radius,
                     sorted_points.sprites);
    }
    if (!sorted_points.meshes.empty()) {
        use_camera(frame.mesh_program, frame);
        draw_mesh_instances(sorted_points.meshes);
    }
}

void draw_mesh_instances(const std::vector<point_instance_t>& points) {
    if (points.empty() || point_body.vao == 0)
        return;
    const auto count = static_cast<GLsizei>(points.size());
    glBindBuffer(GL_ARRAY_BUFFER, point_body.instance_vbo);
    // A fresh store every frame, so the upload never waits for the last draw.
    glBufferData(GL_ARRAY_BUFFER, count * sizeof(point_instance_t), points.data(), GL_STREAM_DRAW);
    glBindVertexArray(point_body.vao);
    glDrawElementsInstanced(GL_TRIANGLES, point_body.index_count, GL_UNSIGNED_INT, nullptr, count);
}
