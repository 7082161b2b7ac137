// The GL set-up of a run: what is loaded, printed, compiled and fixed before
// the first frame.
#include "skyvane/render/gl_setup.h"

#include "body/draw_sprites.h"
#include "body/guides.h"
#include "overlay/overlay.h"
#include "raster/composite.h"
#include "raster/raster_way.h"
#include "shader/shader.h"
#include "skyvane/render/asset_files.h"
#include "skyvane/render/assets.h"
#include "skyvane/render/debug_report.h"
#include "skyvane/render/frame.h"
#include "skyvane/render/frame_record.h"
#include "skyvane/render/render_state.h"
#include "skyvane/render/render_target.h"

#include <string>

namespace {

// The renderer's line says which way the points are drawn, as
// SKYVANE_RASTER asked and the renderer allows.
void print_gl_information(raster_way_t way) {
    // glGetString hands back unsigned bytes, so they are cast for a printer of plain text. It
    // answers from the current context through a loaded entry point, so this runs after
    // gladLoadGL.
    const auto text = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
    print_message(message_t::gl_vendor, text(GL_VENDOR));
    print_message(message_t::gl_renderer, text(GL_RENDERER),
                  way != raster_way_t::gl ? "the library's threads" : "GL");
    print_message(message_t::gl_version, text(GL_VERSION));
    print_message(message_t::gl_shading_language_version, text(GL_SHADING_LANGUAGE_VERSION));
}

void enable_debug_output() {
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output makes the driver call the callback inside the GL call that raised the
    // message, on the same thread, so a report's call stack points at its cause.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(gl_debug_report, nullptr);
    // GL_DONT_CARE for source, type and severity, with no list of ids, turns on every message.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

void set_fixed_state() {
    glUseProgram(render_state.shader_program);
    glClearColor(0, 0, 0, 0);
    if (!clear_held_window(render_state.target))
        return;
    // Presenting between two clears lets the second reach the other buffer of a double-buffered
    // window, so neither is left with old contents.
    present_render_target(render_state.target);
    if (!clear_held_window(render_state.target))
        return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The usual "over" blend: a fragment with alpha 0.25 adds a quarter of its colour to three
    // quarters of what is there, so the order of drawing matters for translucent points.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

bool set_up_drawing(message_t& failure) {
    const auto fail = [&](message_t message) {
        failure = message;
        return false;
    };
    // Every later GL call goes through the pointers loaded here, so nothing of GL may come before
    // it. The loader has to belong to the kind of context that is current.
    if (gladLoadGL(render_target_loader(render_state.target)) == 0)
        return fail(message_t::glad_failed);
    if (!prepare_render_target(render_state.target))
        return fail(message_t::framebuffer_failed);
    // The way is settled once and kept in the frame record; further down it also decides whether
    // the composite is loaded.
    frame_record.raster.way = choose_raster_way(
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), asked_raster_way());
    print_gl_information(frame_record.raster.way);
    enable_debug_output();
    // All paths are found before anything is compiled. The first file not found ends the set-up,
    // so only that one is printed.
    std::string paths[SHADER_FILE_COUNT];
    for (size_t i = 0; i < SHADER_FILE_COUNT; ++i)
        if (!find_asset(SHADER_FILES[i], paths[i])) {
            print_line(missing_asset_message(SHADER_FILES[i]));
            return fail(message_t::shaders_failed);
        }
    // The shader_file_t values index `paths`, which was filled in the order of SHADER_FILES, so
    // the two orders must agree.
    const auto link = [&](GLuint& program, shader_file_t vertex, shader_file_t fragment) {
        return link_program(program, paths[vertex].c_str(), paths[fragment].c_str());
    };
    // The first link that fails skips the rest. Points and quads share one fragment shader, so a
    // change to it affects both programs.
    if (!link(render_state.shader_program, POINT_VERTEX_SHADER, FRAGMENT_SHADER) ||
        !link(render_state.quad_program, QUAD_VERTEX_SHADER, FRAGMENT_SHADER) ||
        !link(render_state.mesh_program, MESH_VERTEX_SHADER, MESH_FRAGMENT_SHADER))
        return fail(message_t::shaders_failed);
    // This makes shader_program current, so it has to follow the links.
    set_fixed_state();
    load_sprites(render_state.sprite_body);
    if (!load_guides(render_state.guide_body))
        return fail(message_t::shaders_failed);
    if (frame_record.raster.way != raster_way_t::gl &&
        !load_composite(frame_record.raster.composite))
        return fail(message_t::shaders_failed);
    // The overlay is optional: when it fails to load, an empty body takes its place and the set-up
    // still succeeds.
    if (!load_overlay(render_state.picking.overlay_body))
        render_state.picking.overlay_body = overlay_body_t{};
    return true;
}
