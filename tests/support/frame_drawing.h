// A fixture that draws as the frame does, in a real context: an offscreen
// framebuffer of the fixture's size, the frame's three programs and bodies
// built as the render thread builds them, and the draw's storage.
#pragma once

#include "body/body.h"
#include "body/draw_points.h"
#include "body/draw_sprites.h"
#include "shader/shader.h"
#include "support/gl_context.h"
#include "support/offscreen_framebuffer.h"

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

class FrameDrawingContext : public GlContext {
  protected:
    FrameDrawingContext(int width, int height) : GlContext(width, height) {}

    // A program that does not link or a mesh that does not load fails the
    // test. The draw's fixed state: a clear to transparent black, the depth
    // test and alpha blending.
    void SetUp() override {
        GlContext::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(bind_offscreen_framebuffer(width, height));
        ASSERT_TRUE(link_program(gl.sprite_program, "vertex.glsl", "fragment.glsl"));
        ASSERT_TRUE(link_program(gl.quad_program, "quad_vertex.glsl", "fragment.glsl"));
        ASSERT_TRUE(link_program(gl.mesh_program, "mesh_vertex.glsl", "mesh_fragment.glsl"));
        load_sprites(gl.sprite_body);
        ASSERT_EQ(load_body(gl.point_body, MESH_PATH), body_load_t::loaded);
        glClearColor(0, 0, 0, 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    void TearDown() override {
        // The bodies' context ends here.
        stop_work_pool(scratch.pool);
        GlContext::TearDown();
    }

    // The frame a view of the fixture's size draws with these programs.
    frame_view_t frame_of(const glm::mat4& view, const glm::mat4& projection) const {
        return frame_view_t{view,
                            projection,
                            glm::ivec2(width, height),
                            gl.sprite_program,
                            gl.quad_program,
                            gl.mesh_program,
                            nullptr};
    }

    point_draw_t drawing() { return point_draw_t{gl.point_body, gl.sprite_body, scratch}; }

    // The programs and bodies, and the draws' storage: the last draw's
    // points, grouped as drawn, are scratch.sorted.
    frame_drawing_t gl;
    draw_scratch_t scratch;
};
