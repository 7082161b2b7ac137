#include "skyvane/frame.h"

#include "body/body.h"
#include "body/mesh.h"
#include "camera/camera.h"
#include "shader/uniform.h"
#include "skyvane/animate.h"
#include "skyvane/clock.h"
#include "skyvane/points.h"
#include "skyvane/render_thread.h"

#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// The GL objects of the body each slot was last built with in this context,
// with the mesh they hold. create_point forgets them when it rewrites the
// slot; the slot's next build takes them back instead of making new ones, so
// a host that creates and clears points forever keeps GPU memory bounded.
struct slot_objects_t {
    uint32_t vao;
    uint32_t vbo;
    uint32_t ebo;
    mesh_t mesh;
};
slot_objects_t slot_objects[POINT_CAPACITY];

// After a failed build no point is built before this clock time, so a
// missing mesh file costs one attempt per retry period, not one per slot.
double next_build_attempt = 0.0;
bool missing_mesh_reported = false;
// A mesh that was read but cannot be drawn stays cached as it is, so no
// later build in this run can succeed.
bool mesh_unusable = false;

// The body of a slot built before, on its old GL objects: they already hold
// the mesh, so nothing is uploaded again.
void reuse_slot_objects(body_t& body, const slot_objects_t& objects, float scale,
                        const glm::vec4& color) {
    body = body_t{};
    body.model = glm::mat4(1.0f);
    body.color = color;
    body.scale = scale;
    body.ebo = objects.ebo;
    body.vao = objects.vao;
    body.vbo = objects.vbo;
    body.mesh = objects.mesh;
}

void note_failed_build(double now) {
    next_build_attempt = now + BUILD_RETRY_SECONDS;
    if (mesh_cache.count(MESH_PATH) != 0) {
        mesh_unusable = true; // its own message has been printed
        return;
    }
    if (!missing_mesh_reported) {
        printf("Failed to read %s; points are not drawn until it can be read.\n", MESH_PATH);
        missing_mesh_reported = true;
    }
}

// Builds the body of a live slot met for the first time; false leaves the
// slot unbuilt and undrawn for this frame.
bool build_point(int32_t slot, point_t& point) {
    if (mesh_unusable)
        return false;
    const double now = now_seconds();
    if (now < next_build_attempt)
        return false;

    const float scale = point.body.scale;
    const glm::vec4 color = point.body.color;
    slot_objects_t& objects = slot_objects[slot];
    if (objects.vao != 0) {
        reuse_slot_objects(point.body, objects, scale, color);
    } else if (init_body(point.body, scale, color)) {
        objects = slot_objects_t{point.body.vao, point.body.vbo, point.body.ebo, point.body.mesh};
    } else {
        note_failed_build(now);
        return false;
    }
    point.body.program = shader_program;
    point.body.model = glm::translate(glm::mat4(1.0f), point.from);
    point.built = true;
    return true;
}

} // namespace

void reset_frame_state() {
    for (slot_objects_t& objects : slot_objects)
        objects = slot_objects_t{};
    next_build_attempt = 0.0;
    missing_mesh_reported = false;
    mesh_unusable = false;
}

void render_frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    set_uniform(shader_program, "camera_t", camera.view());
    set_uniform(shader_program, "projection_t", projection_params.projection());

    // A host call in progress costs this frame its points, never a wait.
    if (lock_try_acquire(point_lock)) {
        for (int32_t slot = 0; slot < POINT_CAPACITY; ++slot) {
            point_t& point = point_table[slot];
            if (point.free)
                continue;
            if (!point.built && !build_point(slot, point))
                continue;
            animate_point(point, now_seconds());
            draw_body(point.body);
        }
        lock_release(point_lock);
    }

    glfwSwapBuffers(window);
    glfwPollEvents();
}
