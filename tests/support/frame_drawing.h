// The frame's programs and bodies, built in the test's current context as
// the render thread builds them, for the tests that draw real pictures.
#pragma once

#include "body/body.h"
#include "body/draw_points.h"
#include "body/draw_sprites.h"
#include "shader/shader.h"

#include <glad/gl.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

struct frame_drawing_t {
    GLuint sprite_program = 0;
    GLuint quad_program = 0;
    GLuint mesh_program = 0;
    body_t point_body{};
    sprite_body_t sprite_body{};
};

// Links the three programs, loads the bodies and sets the draw's fixed
// state: a clear to transparent black, the depth test and alpha blending.
// A program that does not link or a mesh that does not load is a fatal
// failure of the calling test.
inline void load_frame_drawing(frame_drawing_t& drawing) {
    ASSERT_TRUE(link_program(drawing.sprite_program, "vertex.glsl", "fragment.glsl"));
    ASSERT_TRUE(link_program(drawing.quad_program, "quad_vertex.glsl", "fragment.glsl"));
    ASSERT_TRUE(link_program(drawing.mesh_program, "mesh_vertex.glsl", "mesh_fragment.glsl"));
    load_sprites(drawing.sprite_body);
    ASSERT_EQ(load_body(drawing.point_body, MESH_PATH), body_load_t::loaded);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The frame a view of `window` pixels draws with these programs.
inline frame_view_t frame_view(const frame_drawing_t& drawing, const glm::mat4& view,
                               const glm::mat4& projection, glm::ivec2 window) {
    return frame_view_t{view,
                        projection,
                        window,
                        drawing.sprite_program,
                        drawing.quad_program,
                        drawing.mesh_program,
                        nullptr};
}
