// The sprites and quads of a frame: their GL objects, limits, upload and draws.
#include "body/draw_sprites.h"

#include "body/record_buffer.h"
#include "shader/uniform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Keeps one buffer of drawn records behind two vertex arrays that differ in their divisor, so the
// same store feeds a sprite per vertex or a quad per instance. The limits read at load time
// settle, for each window size, how far the viewport reaches past the window and how large a
// sprite may be. load_sprites has to run first, then upload_records before the draws.
void record_attributes(GLuint divisor) {
    constexpr GLsizei STRIDE = sizeof(draw_record_t);
    point_attributes(STRIDE, offsetof(draw_record_t, point), divisor);
    record_attribute(4, 4, STRIDE, offsetof(draw_record_t, extent), divisor);
}

} // namespace

void load_sprites(sprite_body_t& body) {
    sprite_body_t loaded{};
    GLfloat sizes[2] = {0.0f, 0.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, sizes);
    loaded.largest = std::max(sizes[1] - SPRITE_SIZE_MARGIN, 0.0f);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, &loaded.most_viewport[0]);
    glGenVertexArrays(1, &loaded.vao);
    glGenVertexArrays(1, &loaded.quad_vao);
    glGenBuffers(1, &loaded.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, loaded.buffer);
    glBindVertexArray(loaded.vao);
    record_attributes(0);
    glBindVertexArray(loaded.quad_vao);
    record_attributes(1);
    glBindVertexArray(0);
    // The sprites' size comes from their records.
    glEnable(GL_PROGRAM_POINT_SIZE);
    body = loaded;
}

sprite_frame_t sprite_frame(const sprite_body_t& body, glm::ivec2 window) {
    // The room is what the viewport limit leaves on each side. With sprites up to 62 pixels and a
    // limit of 16384, a window 1920 wide leaves 7232, so the margin is 31; one 16364 wide leaves
    // 10, so sprites end at 20 pixels. A window beyond the limit gives a margin of 0, and no
    // sprites.
    const glm::ivec2 room = (body.most_viewport - window) / 2;
    const int margin =
        std::max(std::min({static_cast<int>(std::ceil(body.largest / 2.0f)), room.x, room.y}), 0);
    return sprite_frame_t{window, margin, std::min(body.largest, 2.0f * margin)};
}

void upload_records(const sprite_body_t& body, const std::vector<draw_record_t>& records) {
    if (records.empty())
        return;
    upload_to_buffer(body.buffer, records.data(), records.size() * sizeof(draw_record_t));
}

void draw_sprites(const sprite_body_t& body, GLuint program, const sprite_frame_t& frame,
                  float sphere_radius, size_t first, size_t count) {
    if (count == 0)
        return;
    set_uniform(program, "sphere_radius", sphere_radius);
    set_uniform(program, "window_size", glm::vec2(frame.window));
    set_uniform(program, "viewport_margin", static_cast<float>(frame.margin));
    glViewport(-frame.margin, -frame.margin, frame.window.x + 2 * frame.margin,
               frame.window.y + 2 * frame.margin);
    // The widened viewport no longer confines fragments to the window, so the scissor does.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, frame.window.x, frame.window.y);
    glBindVertexArray(body.vao);
    glDrawArrays(GL_POINTS, static_cast<GLint>(first), static_cast<GLsizei>(count));
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame.window.x, frame.window.y);
}

void draw_quads(const sprite_body_t& body, GLuint program, glm::ivec2 window, float sphere_radius,
                size_t first, size_t count) {
    if (count == 0)
        return;
    set_uniform(program, "sphere_radius", sphere_radius);
    set_uniform(program, "window_size", glm::vec2(window));
    glBindVertexArray(body.quad_vao);
    // The base instance shifts only attributes with a non-zero divisor: the records start at first
    // while the corners still count from vertex 0.
    glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count),
                                      static_cast<GLuint>(first));
}
