// A frame's point draw: place the records, leave out the hidden ones, group
// the rest by path and opacity, and draw each group.
#include "body/draw_points.h"

#include "body/draw_sprites.h"
#include "body/record_buffer.h"
#include "cull/occlusion.h"
#include "shader/uniform.h"

#include <algorithm>
#include <iterator>

namespace {

// Turns a frame's points into draws: they are placed, culled and grouped in the scratch storage,
// then the opaque groups go out before the translucent ones, each time as sprites, quads and
// meshes. Sprites and quads read ranges of one uploaded buffer, while the meshes' records are
// copied and uploaded per group. The abandon flag is checked after the culling and after each part
// that reaches the pixel limit, and a set flag leaves the rest undrawn.
void use_camera(GLuint program, const frame_view_t& frame) {
    glUseProgram(program);
    set_uniform(program, "camera_t", frame.view);
    set_uniform(program, "projection_t", frame.projection);
}

// Pixels of sprites or quads per part of a frame: a few tens of
// milliseconds of shading on this renderer.
constexpr float PART_PIXELS = 2.0e6f;

bool abandoned(const frame_view_t& frame) {
    return frame.abandon != nullptr && frame.abandon->load();
}

// The extent is read in two ways. For a quad it holds two opposite corners, so (10, 20, 110, 70)
// covers 100 * 50 = 5000 pixels; for a sprite x is the width, so 40 covers 1600.
float pixels_covered(const draw_record_t& record, bool quad) {
    const glm::vec4 e = record.extent;
    return quad ? (e.z - e.x) * (e.w - e.y) : e.x * e.x;
}

// Draws records [first, first + count) in parts of about PART_PIXELS, each
// finished before the next; false once the frame is abandoned.
template <typename draw_t>
bool draw_in_parts(const sorted_points_t& sorted, const frame_view_t& frame, size_t first,
                   size_t count, bool quad, draw_t draw) {
    size_t begin = first;
    float pixels = 0.0f;
    for (size_t i = first; i < first + count; ++i) {
        pixels += pixels_covered(sorted.records[i], quad);
        // A part closes when its sum reaches the limit or at the last record. With records of
        // 0.9e6 pixels each, the third brings the sum to 2.7e6 and the three are drawn together; a
        // single huge record makes a part of its own size.
        if (pixels < PART_PIXELS && i + 1 < first + count)
            continue;
        draw(begin, i + 1 - begin);
        begin = i + 1;
        if (pixels >= PART_PIXELS) {
            // Waiting for the GPU makes the flag's check count: without it the parts would merely
            // queue up and all be submitted before the first was done. A last part below the limit
            // skips the wait.
            glFinish();
            if (abandoned(frame))
                return false;
        }
        pixels = 0.0f;
    }
    return true;
}

void draw_meshes(const sorted_points_t& sorted, const frame_view_t& frame, const point_draw_t& draw,
                 draw_group_t group) {
    const size_t count = sorted.count[group];
    if (count == 0)
        return;
    use_camera(frame.mesh_program, frame);
    // For a mesh group this is an index into sorted.meshes; for sprites and quads the same
    // function gives an index into sorted.records.
    const size_t first = group_start(sorted, group);
    std::vector<point_instance_t>& records = draw.scratch.mesh_records;
    // The copy puts the group's first record at the start of the instance buffer, which the mesh
    // draw needs because it passes no base instance.
    records.assign(sorted.meshes.begin() + static_cast<ptrdiff_t>(first),
                   sorted.meshes.begin() + static_cast<ptrdiff_t>(first + count));
    draw_mesh_instances(draw.body, records);
}

} // namespace

point_view_t point_view_of(const frame_view_t& frame, const point_draw_t& draw) {
    const sprite_frame_t sprites = sprite_frame(draw.sprites, frame.window);
    return make_point_view(frame.view, frame.projection, glm::vec2(frame.window), draw.body.radius,
                           sprites.largest);
}

void draw_point_instances(const std::vector<point_instance_t>& points, const frame_view_t& frame,
                          const point_draw_t& draw) {
    draw_scratch_t& scratch = draw.scratch;
    // Emptied before any return, so a frame that stops early leaves no groups of the last one
    // behind.
    scratch.sorted.records.clear();
    scratch.sorted.meshes.clear();
    std::fill(std::begin(scratch.sorted.count), std::end(scratch.sorted.count), 0);
    scratch.view = point_view_of(frame, draw);
    if (points.empty() || draw.body.vao == 0 || draw.sprites.vao == 0) {
        scratch.placed.clear();
        return;
    }
    const point_view_t& view = scratch.view;
    place_points(view, points, scratch.placed, scratch.pool);
    cull_hidden_points(view, scratch.placed, scratch.occlusion, scratch.pool, frame.abandon);
    // An abandoned frame keeps its placements but is never grouped, so the sorted points stay
    // empty.
    if (abandoned(frame))
        return;
    group_points(points, scratch.placed, scratch.sorted, scratch.pool);
    draw_sorted_points(scratch.sorted, frame, draw);
}

void draw_sorted_points(const sorted_points_t& sorted, const frame_view_t& frame,
                        const point_draw_t& draw) {
    const body_t& body = draw.body;
    if (body.vao == 0 || draw.sprites.vao == 0)
        return;
    // One upload serves all four sprite and quad groups, whose draws pick their range by first and
    // count.
    upload_records(draw.sprites, sorted.records);
    const sprite_frame_t sprites = sprite_frame(draw.sprites, frame.window);
    // Translucent points blend with what is already in the frame, so the opaque ones have to be
    // there first.
    for (const bool opaque : {true, false}) {
        const draw_group_t sprite_group = opaque ? OPAQUE_SPRITES : CLEAR_SPRITES;
        const draw_group_t quad_group = opaque ? OPAQUE_QUADS : CLEAR_QUADS;
        if (sorted.count[sprite_group] != 0) {
            use_camera(frame.sprite_program, frame);
            const auto draw_part = [&](size_t first, size_t count) {
                draw_sprites(draw.sprites, frame.sprite_program, sprites, body.radius, first,
                             count);
            };
            if (!draw_in_parts(sorted, frame, group_start(sorted, sprite_group),
                               sorted.count[sprite_group], false, draw_part))
                return;
        }
        if (sorted.count[quad_group] != 0) {
            use_camera(frame.quad_program, frame);
            const auto draw_part = [&](size_t first, size_t count) {
                draw_quads(draw.sprites, frame.quad_program, frame.window, body.radius, first,
                           count);
            };
            if (!draw_in_parts(sorted, frame, group_start(sorted, quad_group),
                               sorted.count[quad_group], true, draw_part))
                return;
        }
        draw_meshes(sorted, frame, draw, opaque ? OPAQUE_MESHES : CLEAR_MESHES);
    }
}

void draw_mesh_instances(const body_t& body, const std::vector<point_instance_t>& points) {
    if (points.empty() || body.vao == 0)
        return;
    const auto count = static_cast<GLsizei>(points.size());
    upload_to_buffer(body.instance_vbo, points.data(), points.size() * sizeof(point_instance_t));
    glBindVertexArray(body.vao);
    glDrawElementsInstanced(GL_TRIANGLES, body.index_count, GL_UNSIGNED_INT, nullptr, count);
}
