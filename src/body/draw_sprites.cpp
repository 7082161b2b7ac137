#include "body/draw_sprites.h"

#include "shader/uniform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

void point_attribute(GLuint index, GLint size, size_t offset) {
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(point_instance_t),
                          reinterpret_cast<void*>(offset));
    glEnableVertexAttribArray(index);
}

} // namespace

void load_sprites(sprite_body_t& body) {
    sprite_body_t loaded{};
    GLfloat sizes[2] = {0.0f, 0.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, sizes);
    loaded.largest = std::max(sizes[1] - SPRITE_SIZE_MARGIN, 0.0f);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, &loaded.most_viewport[0]);
    glGenVertexArrays(1, &loaded.vao);
    glGenBuffers(1, &loaded.buffer);
    glBindVertexArray(loaded.vao);
    glBindBuffer(GL_ARRAY_BUFFER, loaded.buffer);
    point_attribute(1, 3, offsetof(point_instance_t, position));
    point_attribute(2, 1, offsetof(point_instance_t, scale));
    point_attribute(3, 4, offsetof(point_instance_t, color));
    glBindVertexArray(0);
    // The shader sizes every sprite.
    glEnable(GL_PROGRAM_POINT_SIZE);
    body = loaded;
}

sprite_frame_t sprite_frame(const sprite_body_t& body, glm::ivec2 window) {
    const glm::ivec2 room = (body.most_viewport - window) / 2;
    const int margin =
        std::max(std::min({static_cast<int>(std::ceil(body.largest / 2.0f)), room.x, room.y}), 0);
    return sprite_frame_t{window, margin, std::min(body.largest, 2.0f * margin)};
}

void draw_sprites(const sprite_body_t& body, GLuint program, const sprite_frame_t& frame,
                  float sphere_radius, const std::vector<point_instance_t>& points) {
    if (points.empty())
        return;
    set_uniform(program, "sphere_radius", sphere_radius);
    set_uniform(program, "window_size", glm::vec2(frame.window));
    set_uniform(program, "viewport_margin", static_cast<float>(frame.margin));
    glBindBuffer(GL_ARRAY_BUFFER, body.buffer);
    // A fresh store every frame, so the upload never waits for the last draw.
    glBufferData(GL_ARRAY_BUFFER, points.size() * sizeof(point_instance_t), points.data(),
                 GL_STREAM_DRAW);
    glViewport(-frame.margin, -frame.margin, frame.window.x + 2 * frame.margin,
               frame.window.y + 2 * frame.margin);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, frame.window.x, frame.window.y);
    glBindVertexArray(body.vao);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame.window.x, frame.window.y);
}
