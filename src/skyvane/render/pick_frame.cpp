// The view's picking each frame: the point under the cursor and the clicks,
// published for the host's calls.
#include "skyvane/render/pick_frame.h"

#include "body/mesh.h"
#include "overlay/overlay.h"
#include "skyvane.h"
#include "skyvane/render/pick.h"
#include "skyvane/render/render_state.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/pick_state.h"
#include "skyvane/shared/point_table.h"

#include <cmath>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// The cursor as the handlers last reported it, in window pixels from the
// top left, and the left button.
struct pointer_t {
    bool inside;
    glm::vec2 at;
    bool pressed;
    glm::vec2 pressed_at;
    bool moved_away; // since the press, by CLICK_SLOP_PIXELS or more
};

pointer_t pointer;
overlay_body_t overlay_body;
bool info_shown = false;
bool help_shown = false;
// The last drawn frame, which is on screen while events are handled; a
// frame that drew no point leaves scene_drawn false.
pick_scene_t scene;
bool scene_drawn = false;
mesh_t mesh; // the body's, from the mesh cache
picked_t published{SKYVANE_NO_SLOT, glm::vec3(0.0f)};

// The capacity of the run's table, as the info line shows it.
uint64_t table_capacity() {
    lock_acquire_first(point_lock);
    const uint64_t slots = point_capacity;
    lock_release(point_lock);
    return slots;
}

picked_t picked_record(int32_t record) {
    if (record < 0)
        return picked_t{SKYVANE_NO_SLOT, glm::vec3(0.0f)};
    return picked_t{frame_slots[static_cast<size_t>(record)],
                    frame_points[static_cast<size_t>(record)].position};
}

int32_t record_under_cursor() {
    if (!scene_drawn || !pointer.inside)
        return -1;
    return pick_record(scene, frame_points, pointer.at);
}

// What the draw just did, as the picking needs it: the same choice of path
// the draw made, from the same sprite limits.
void note_scene(const frame_view_t& view) {
    scene_drawn = false;
    if (frame_points.empty() || render_state.point_body.vao == 0 ||
        render_state.sprite_body.vao == 0)
        return;
    if (mesh.vertices == nullptr && !get_cached_mesh(render_state.mesh_load.path.c_str(), mesh))
        return;
    scene = drawn_scene(view, render_state.sprite_body, render_state.point_body.radius, mesh);
    scene_drawn = true;
}

void publish(picked_t hovered) {
    if (hovered.slot == published.slot && hovered.position == published.position)
        return;
    published = hovered;
    publish_hovered(hovered);
}

} // namespace

void start_picking() {
    pointer = pointer_t{};
    info_shown = false;
    help_shown = false;
    scene = pick_scene_t{};
    scene_drawn = false;
    mesh = mesh_t{};
    published = picked_t{SKYVANE_NO_SLOT, glm::vec3(0.0f)};
    if (!load_overlay(overlay_body))
        overlay_body = overlay_body_t{};
}

void pointer_moved(double x, double y) {
    pointer.at = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    if (pointer.pressed && glm::length(pointer.at - pointer.pressed_at) >= CLICK_SLOP_PIXELS)
        pointer.moved_away = true;
}

void pointer_entered(bool inside) {
    pointer.inside = inside;
}

void left_button(int action) {
    if (action == GLFW_PRESS) {
        pointer.pressed = true;
        pointer.pressed_at = pointer.at;
        pointer.moved_away = false;
        return;
    }
    if (action != GLFW_RELEASE || !pointer.pressed)
        return;
    pointer.pressed = false;
    if (pointer.moved_away)
        return;
    const int32_t record = record_under_cursor();
    if (record >= 0)
        queue_click(picked_record(record));
}

void toggle_info() {
    info_shown = !info_shown;
}

void toggle_help() {
    help_shown = !help_shown;
}

void pick_and_overlay(const frame_view_t& view) {
    note_scene(view);
    const int32_t hovered_record = record_under_cursor();
    publish(picked_record(hovered_record));

    overlay_frame_t overlay{};
    overlay.view = view.view;
    overlay.projection = view.projection;
    overlay.window = view.window;
    overlay.near_plane = scene.paths.near_plane;
    if (hovered_record >= 0) {
        const point_instance_t& record = frame_points[static_cast<size_t>(hovered_record)];
        overlay.hover = overlay_hover_t{true, published.slot, record.position,
                                        render_state.point_body.radius * std::fabs(record.scale)};
    }
    overlay.info_shown = info_shown;
    overlay.help_shown = help_shown;
    if (info_shown) {
        lock_acquire(pick_lock);
        overlay.frames_per_second = frame_rate_locked(pick_state, now_seconds());
        lock_release(pick_lock);
        overlay.live = frame_points.size();
        overlay.drawn = draw_scratch.sorted.drawn();
        overlay.capacity = table_capacity();
    }
    draw_overlay(overlay_body, overlay);
}
