#include "body/draw_points.h"

#include "body/draw_sprites.h"
#include "body/occlusion.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "skyvane/render/render_state.h"

#include <algorithm>
#include <iterator>

namespace {

void use_camera(GLuint program, const frame_view_t& frame) {
    use_program(program);
    set_uniform(program, "camera_t", frame.view);
    set_uniform(program, "projection_t", frame.projection);
}

void draw_meshes(const sorted_points_t& sorted, const frame_view_t& frame, draw_group_t group) {
    const size_t count = sorted.count[group];
    if (count == 0)
        return;
    use_camera(frame.mesh_program, frame);
    const size_t first = group_start(sorted, group);
    mesh_records.assign(sorted.meshes.begin() + static_cast<ptrdiff_t>(first),
                        sorted.meshes.begin() + static_cast<ptrdiff_t>(first + count));
    draw_mesh_instances(mesh_records);
}

} // namespace

point_view_t point_view_of(const frame_view_t& frame) {
    const sprite_frame_t sprites = sprite_frame(sprite_body, frame.window);
    return make_point_view(frame.view, frame.projection, glm::vec2(frame.window), point_body.radius,
                           sprites.largest);
}

void draw_point_instances(const std::vector<point_instance_t>& points, const frame_view_t& frame) {
    sorted_points.records.clear();
    sorted_points.meshes.clear();
    std::fill(std::begin(sorted_points.count), std::end(sorted_points.count), 0);
    if (points.empty() || point_body.vao == 0 || sprite_body.vao == 0)
        return;
    const point_view_t view = point_view_of(frame);
    place_points(view, points, placed_points, draw_pool);
    cull_hidden_points(view, placed_points, occlusion, draw_pool);
    group_points(points, placed_points, sorted_points, draw_pool);
    draw_sorted_points(sorted_points, frame);
}

void draw_sorted_points(const sorted_points_t& sorted, const frame_view_t& frame) {
    if (point_body.vao == 0 || sprite_body.vao == 0)
        return;
    upload_records(sprite_body, sorted.records);
    const sprite_frame_t sprites = sprite_frame(sprite_body, frame.window);
    for (const bool opaque : {true, false}) {
        const draw_group_t sprite_group = opaque ? OPAQUE_SPRITES : CLEAR_SPRITES;
        const draw_group_t quad_group = opaque ? OPAQUE_QUADS : CLEAR_QUADS;
        if (sorted.count[sprite_group] != 0) {
            use_camera(frame.sprite_program, frame);
            draw_sprites(sprite_body, frame.sprite_program, sprites, point_body.radius,
                         group_start(sorted, sprite_group), sorted.count[sprite_group]);
        }
        if (sorted.count[quad_group] != 0) {
            use_camera(frame.quad_program, frame);
            draw_quads(sprite_body, frame.quad_program, frame.window, point_body.radius,
                       group_start(sorted, quad_group), sorted.count[quad_group]);
        }
        draw_meshes(sorted, frame, opaque ? OPAQUE_MESHES : CLEAR_MESHES);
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
