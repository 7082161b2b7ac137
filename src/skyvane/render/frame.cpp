// One frame of the render thread: the host's requests applied, the mesh
// loaded when needed, the table walked and sized, drawn, picked, captured,
// presented, with the served pages' input applied first.
#include "skyvane/render/frame.h"

#include "body/body.h"
#include "body/draw_points.h"
#include "body/guides.h"
#include "body/point_size.h"
#include "camera/camera.h"
#include "camera/finite.h"
#include "messages/messages.h"
#include "platform/window_system.h"
#include "skyvane/render/asset_files.h"
#include "skyvane/render/assets.h"
#include "skyvane/render/capture.h"
#include "skyvane/render/input.h"
#include "skyvane/render/pick_frame.h"
#include "skyvane/render/render_state.h"
#include "skyvane/render/render_target.h"
#include "skyvane/render/walk.h"
#include "skyvane/shared/clock.h"
#include "skyvane/shared/frame_capture.h"
#include "skyvane/shared/frame_request.h"
#include "skyvane/shared/frame_times.h"
#include "skyvane/shared/point_table.h"
#include "skyvane/shared/run_state.h"
#include "skyvane/shared/view_requests.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

void note_failed_load(body_load_t failure, double now) {
    render_state.mesh_load.next_attempt = now + LOAD_RETRY_SECONDS;
    if (failure == body_load_t::unusable) {
        render_state.mesh_load.unusable = true;
        return;
    }
    if (!render_state.mesh_load.missing_reported) {
        if (render_state.mesh_load.path.empty())
            print_message(message_t::mesh_missing, missing_asset_message(MESH_PATH).c_str());
        else
            print_message(message_t::mesh_unreadable, render_state.mesh_load.path.c_str());
        render_state.mesh_load.missing_reported = true;
    }
}

bool any_live_point() {
    lock_acquire_first(point_lock);
    const bool live = live_points != 0;
    lock_release(point_lock);
    return live;
}

// The mesh is loaded once the first live point needs it, outside the lock,
// since reading the file takes as long as the disk does.
void load_body_when_needed() {
    if (render_state.mesh_load.unusable)
        return;
    const double now = now_seconds();
    if (now < render_state.mesh_load.next_attempt || !any_live_point())
        return;
    if (render_state.mesh_load.path.empty() &&
        !find_asset(MESH_PATH, render_state.mesh_load.path)) {
        note_failed_load(body_load_t::unreadable, now);
        return;
    }
    const body_load_t result =
        load_body(render_state.point_body, render_state.mesh_load.path.c_str());
    if (result != body_load_t::loaded)
        note_failed_load(result, now);
}

// The sizes the host's setting gives the walked points under the camera as
// it is now.
size_rule_t camera_size_rule(point_size_t size, double diagonal) {
    return size_rule(size, render_state.point_body.radius, render_state.camera.view(),
                     window_projection(render_state.window_size).projection(),
                     glm::vec2(glm::ivec2(render_state.window_size)), diagonal);
}

// The F key's request, met with the points this frame walked, each at the
// size it has under the camera it is asked in. A point sized in pixels keeps
// its size on screen at the new distance too, so those are framed by their
// centres with room for their radius in pixels at the edges.
void frame_walked_points(const std::vector<point_instance_t>& points, const size_rule_t& sizes,
                         point_size_t size) {
    frame_box_t box;
    float margin_pixels = 0.0f;
    for (const point_instance_t& point : points) {
        if (!sizes.by_depth) {
            add_sphere(box, point.position,
                       render_state.point_body.radius * drawn_scale(sizes, point));
            continue;
        }
        const float radius_pixels = size.size / 2.0f * std::fabs(point.scale);
        if (!std::isfinite(radius_pixels) || !all_finite(point.position))
            continue;
        add_sphere(box, point.position, 0.0f);
        margin_pixels = std::max(margin_pixels, radius_pixels);
    }
    frame_box(render_state.camera, box, window_projection(render_state.window_size), margin_pixels);
    render_state.frame_all_requested = false;
    render_state.redraw = true;
}

// Counts the walks of every run, so that a count names one set of records
// for the life of the process.
uint64_t walks_made = 0;

// The table walked into this frame's records, F's request met, and every
// record given the scale it is drawn at under the camera the frame draws
// with. A table that no point call changed since the last walk, with every
// point at rest then, under the same sizes, has those records already: a
// static cloud is not copied again each frame it is orbited. True when a
// point walked may still look different later.
bool walk_frame_points(frame_record_t& record) {
    const point_size_t size = point_size_setting;
    work_pool_t& pool = record.scratch.pool;
    walked_records_t& walked = render_state.walked;
    const uint64_t version = current_table_version();
    // F frames the records as walked, before they are sized.
    if (!render_state.frame_all_requested &&
        walk_still_holds(walked, version, camera_size_rule(size, walked.diagonal)))
        return false;
    const bool changing = walk_points(record.points, record.slots, now_seconds(), pool);
    const double diagonal =
        size.unit == SKYVANE_SIZE_SCENE ? scene_diagonal(record.points, pool) : 1.0;
    if (render_state.frame_all_requested)
        frame_walked_points(record.points, camera_size_rule(size, diagonal), size);
    const size_rule_t sizes = camera_size_rule(size, diagonal);
    size_points(sizes, record.points, pool);
    walked = walked_records_t{true, version, changing, sizes, diagonal, ++walks_made};
    return changing;
}

// The host's look_at and fit_view, in the order they were asked.
void apply_camera_request(const camera_request_t& request) {
    if (request.aim)
        aim_camera(render_state.camera, request.eye, request.target);
    if (request.fit)
        render_state.frame_all_requested = true;
}

} // namespace

bool clear_held_window(const render_target_t& target) {
    if (!hold_render_target(target))
        return false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    release_render_target(target);
    // A server that dies is not held off by the hold: the driver may have
    // met the loss in its own query, and must draw and present nothing more.
    return window_system_failure() == nullptr;
}

double seconds_to_mesh_attempt(double now) {
    if (render_state.point_body.vao != 0 || render_state.mesh_load.unusable || !any_live_point())
        return -1.0;
    return std::max(0.0, render_state.mesh_load.next_attempt - now);
}

bool render_frame(frame_record_t& record) {
    // Taken before the frame is numbered: a host thread waiting for a frame
    // begun after its request then gets this one or a later one.
    take_frame_request();
    // The pages' input queued before the request was taken is drawn by this
    // frame; any later input has asked for the next.
    apply_viewer_input(render_state.target);
    render_state.redraw = false;
    if (!clear_held_window(render_state.target))
        return false;
    const uint64_t number = begin_frame();
    apply_camera_request(take_camera_request());

    if (render_state.point_body.vao == 0)
        load_body_when_needed();
    // Until the mesh is loaded no point is drawn, and none has a drawn
    // position other than where it was placed.
    bool changing = false;
    if (render_state.point_body.vao != 0)
        changing = walk_frame_points(record);
    record.raster.spatial.records_version = render_state.walked.records;
    lay_out_frame_record(record);
    const frame_view_t view = frame_view_of(render_state, &stop_requested);
    const size_t drawn = draw_frame_points(
        record.raster, record.points, view,
        point_draw_t{render_state.point_body, render_state.sprite_body, record.scratch});
    draw_guides(render_state.guide_body, guide_flags, render_state.camera, view.view,
                view.projection);
    pick_and_overlay(render_state.picking,
                     pick_frame_t{view, record, render_state.point_body, render_state.sprite_body,
                                  render_state.mesh_load.path},
                     drawn);

    // The frame's final pixels: whatever is drawn goes above this line.
    capture_finished_frame(number, render_state.target.framebuffer_size,
                           render_state.key_screenshot_requested);
    note_frame_facts(frame_facts_t{number, record.points.size(), drawn, 0.0}, now_seconds());
    present_render_target(render_state.target);
    note_frame_presented(now_seconds());
    poll_render_target(render_state.target);
    return changing;
}
