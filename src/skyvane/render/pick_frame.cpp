// The view's picking each frame: the point under the cursor and the clicks,
// published for the host's calls.
#include "skyvane/render/pick_frame.h"

#include "skyvane/shared/frame_times.h"
#include "skyvane/shared/point_table.h"

#include <cmath>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// The capacity of the run's table, as the info line shows it.
uint64_t table_capacity() {
    // The capacity is copied under the lock and the lock released before returning, so it is not
    // held while the overlay is drawn.
    lock_acquire_first(point_lock);
    const uint64_t slots = point_capacity;
    lock_release(point_lock);
    return slots;
}

// A negative index means no record and gives SKYVANE_NO_SLOT. Otherwise one index serves both
// vectors, which must stay parallel.
picked_t picked_record(const frame_record_t& frame, int32_t record) {
    if (record < 0)
        return picked_t{SKYVANE_NO_SLOT, glm::vec3(0.0f)};
    return picked_t{frame.slots[static_cast<size_t>(record)],
                    frame.points[static_cast<size_t>(record)].position};
}

// Gives an index into frame.points, or -1 for none. The scene, the points and the placements must
// all belong to the same draw, or the index would name another point.
int32_t record_under_cursor(const pick_view_t& picking, const frame_record_t& frame) {
    if (!picking.scene_drawn || !picking.pointer.inside)
        return -1;
    return pick_drawn_record(frame.raster, picking.scene, frame.points, frame.scratch.placed,
                             picking.pointer.at);
}

// What the draw just did, as the picking needs it: the view it placed the
// records in.
void note_scene(pick_view_t& picking, const pick_frame_t& frame) {
    // Cleared first, so each early return below leaves no scene to pick in rather than the
    // previous frame's.
    picking.scene_drawn = false;
    if (frame.record.points.empty() || frame.body.vao == 0 || frame.sprites.vao == 0)
        return;
    // The cache is asked only until the mesh has vertices; after that the copy in `picking` serves
    // for the rest of the run.
    if (picking.mesh.vertices == nullptr && !get_cached_mesh(frame.mesh_path.c_str(), picking.mesh))
        return;
    picking.scene = drawn_scene(frame.view, frame.record.scratch.view, picking.mesh);
    picking.scene_drawn = true;
}

// Publishes only on a change of slot or position. A still cursor over a still point publishes
// nothing, while a gliding point publishes its new position each frame.
void publish(picked_t& published, picked_t hovered) {
    if (hovered.slot == published.slot && hovered.position == published.position)
        return;
    published = hovered;
    publish_hovered(hovered);
}

} // namespace

void pointer_moved(pointer_t& pointer, double x, double y) {
    pointer.at = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    // A press at (10, 10) moved to (13, 10) is 3 pixels off and still a click; at (13, 14) it is 5
    // off and no longer one. The flag stays set until the next press, even if the cursor comes
    // back.
    if (pointer.pressed && glm::length(pointer.at - pointer.pressed_at) >= CLICK_SLOP_PIXELS)
        pointer.moved_away = true;
}

void left_button(pick_view_t& picking, const frame_record_t& record, int action) {
    pointer_t& pointer = picking.pointer;
    if (action == GLFW_PRESS) {
        pointer.pressed = true;
        pointer.pressed_at = pointer.at;
        pointer.moved_away = false;
        return;
    }
    // A release with no press seen before it is ignored, as when the button went down outside the
    // view.
    if (action != GLFW_RELEASE || !pointer.pressed)
        return;
    pointer.pressed = false;
    if (pointer.moved_away)
        return;
    const int32_t under = record_under_cursor(picking, record);
    if (under >= 0)
        queue_click(picked_record(record, under));
}

// The order matters: the scene is noted before the search reads it, and the hovered point is
// published before the overlay takes its slot from picking.published.
void pick_and_overlay(pick_view_t& picking, const pick_frame_t& frame, size_t drawn) {
    note_scene(picking, frame);
    const int32_t hovered_record = record_under_cursor(picking, frame.record);
    publish(picking.published, picked_record(frame.record, hovered_record));

    overlay_frame_t overlay{};
    overlay.view = frame.view.view;
    overlay.projection = frame.view.projection;
    overlay.window = frame.view.window;
    overlay.near_plane = picking.scene.paths.near_plane;
    if (hovered_record >= 0) {
        const point_instance_t& record = frame.record.points[static_cast<size_t>(hovered_record)];
        // The absolute value keeps the outline's radius positive: a body radius of 0.5 at scale -2
        // gives 1.
        overlay.hover = overlay_hover_t{true, picking.published.slot, record.position,
                                        frame.body.radius * std::fabs(record.scale)};
    }
    overlay.info_shown = picking.info_shown;
    overlay.help_shown = picking.help_shown;
    // These figures, and the point lock that the capacity takes, are spent only while the info
    // line shows.
    if (picking.info_shown) {
        overlay.frames_per_second = current_frame_rate();
        overlay.live = frame.record.points.size();
        overlay.drawn = drawn;
        overlay.capacity = table_capacity();
    }
    draw_overlay(picking.overlay_body, overlay);
}
