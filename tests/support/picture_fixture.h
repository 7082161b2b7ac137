// Pictures of points drawn in a real context: a framebuffer of the
// window's size with a depth buffer, the frame's programs and bodies, and
// the comparison of two pictures.
#pragma once

#include "body/body.h"
#include "body/draw_points.h"
#include "body/draw_sprites.h"
#include "camera/camera.h"
#include "cull/point_path.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "support/frame_drawing.h"

#include <glad/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

struct rgba_t {
    int r, g, b;
};

struct picture_t {
    std::vector<uint8_t> bytes; // RGBA rows from the bottom

    rgba_t at(int x, int y) const {
        const uint8_t* p = &bytes[(static_cast<size_t>(y) * WIDTH + x) * 4];
        return rgba_t{p[0], p[1], p[2]};
    }
    bool lit(int x, int y) const {
        const rgba_t p = at(x, y);
        return p.r + p.g + p.b > 0;
    }
};

inline int largest_step(rgba_t a, rgba_t b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// What two pictures of the same points share.
struct comparison_t {
    int lit_either; // pixels lit in one picture or both
    int differing;  // pixels whose colours differ by more than a few steps
    int lit_first;
    int lit_second;
};

inline comparison_t compare(const picture_t& first, const picture_t& second) {
    comparison_t c{};
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            c.lit_first += first.lit(x, y);
            c.lit_second += second.lit(x, y);
            c.lit_either += first.lit(x, y) || second.lit(x, y);
            c.differing += largest_step(first.at(x, y), second.at(x, y)) > 12;
        }
    return c;
}

// The view the camera starts with, or one moved in along its axis.
struct view_t {
    glm::mat4 view;
    glm::mat4 projection;
};

inline view_t initial_view(float distance = INITIAL_CAMERA_DISTANCE) {
    orbit_camera_t camera = initial_camera();
    camera.distance = distance;
    return view_t{camera.view(),
                  projection_params_t(WIDTH, HEIGHT, PROJECTION_FOV_DEGREES).projection()};
}

// The world point at eye-space `eye`, and the window pixel of a world point
// (origin at the bottom left, as GL reads it back).
inline glm::vec3 at_eye(const view_t& v, glm::vec3 eye) {
    return glm::vec3(glm::inverse(v.view) * glm::vec4(eye, 1.0f));
}
inline glm::ivec2 window_pixel(const view_t& v, glm::vec3 world) {
    const glm::vec4 clip = v.projection * v.view * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2((ndc + 1.0f) / 2.0f * glm::vec2(WIDTH, HEIGHT));
}

class PictureContext : public FrameDrawingContext {
  protected:
    PictureContext() : FrameDrawingContext(WIDTH, HEIGHT) {}

    void SetUp() override {
        FrameDrawingContext::SetUp();
        if (HasFatalFailure())
            return;
        radius = gl.point_body.radius;
    }

    void set_view(GLuint program, const view_t& v) {
        glUseProgram(program);
        set_uniform(program, "camera_t", v.view);
        set_uniform(program, "projection_t", v.projection);
    }

    picture_t read_picture() {
        picture_t picture;
        picture.bytes.resize(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, picture.bytes.data());
        return picture;
    }

    frame_view_t frame_of(const view_t& v) const {
        return FrameDrawingContext::frame_of(v.view, v.projection);
    }

    // The points as a frame draws them: those that may show, each as a
    // sprite, a quad or from the mesh.
    picture_t draw_frame(const view_t& v, const std::vector<point_instance_t>& points) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_point_instances(points, frame_of(v), drawing());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return read_picture();
    }

    // Grouped points as they are.
    picture_t draw_sorted(const view_t& v, const sorted_points_t& sorted) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_sorted_points(sorted, frame_of(v), drawing());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return read_picture();
    }

    // Every point in view sent to the draw, none left out as hidden.
    picture_t draw_every_point(const view_t& v, const std::vector<point_instance_t>& points) {
        const point_view_t view = point_view_of(frame_of(v), drawing());
        std::vector<placed_point_t> placed;
        place_points(view, points, placed, scratch.pool);
        group_points(points, placed, every_point, scratch.pool);
        return draw_sorted(v, every_point);
    }

    // Every point from the mesh, as the window drew them before sprites.
    picture_t draw_all_meshes(const view_t& v, const std::vector<point_instance_t>& points) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        set_view(gl.mesh_program, v);
        draw_mesh_instances(gl.point_body, points);
        return read_picture();
    }

    sorted_points_t every_point{}; // the last draw_every_point's
    float radius = 0.0f;
};
