// Every line the library prints, as a table of printf formats, and the one
// call that writes them where the host wants them (message_target.h).
#pragma once

#include <cstddef>
#include <string>

enum class message_t {
    // The host's calls.
    already_running,
    display_lost_before_start,
    no_counter_frequency,
    thread_not_created,
    table_not_allocated,
    capacity_during_run,
    capacity_zero,
    not_running,
    table_full,
    screenshot_without_name,
    screenshot_failed,
    screenshot_without_pixels,
    frame_without_buffer,
    frame_failed,
    frame_of_other_size,
    counter_failed,
    point_size_refused,
    point_unit_unknown,
    messages_target_unknown,
    // The library's loading.
    messages_environment_unknown,
    // The render thread's set-up and end.
    window_refused,
    window_refused_after_drops,
    window_below_one_pixel,
    window_cut,
    glfw_window_failed,
    glfw_init_failed,
    offscreen_without_pixels,
    offscreen_unavailable,
    drawing_offscreen,
    glad_failed,
    framebuffer_failed,
    gl_vendor,
    gl_renderer,
    gl_version,
    gl_shading_language_version,
    asset_missing,
    shaders_failed,
    shader_not_compiled,
    shaders_not_linked,
    shader_log,
    mesh_missing,
    mesh_unreadable,
    mesh_incomplete,
    key_screenshot_saved,
    key_screenshots_taken,
    view_ended,
    // The served view.
    serving,
    serve_not_running,
    serve_already,
    serve_malformed_address,
    serve_failed,
    serve_url_too_small,
    serve_encoder_failed,
    viewer_refused,
    viewer_message_dropped,
    // A GL debug message: a block of lines and an empty one.
    gl_debug_message,
    gl_debug_source,
    gl_debug_type,
    gl_debug_id,
    gl_debug_severity,
    gl_debug_end,
};

struct message_text_t {
    message_t message;
    // A printf format of one line, without its line end.
    const char* format;
};

// Every message once, in the order of message_t.
extern const message_text_t MESSAGE_TEXTS[];
extern const size_t MESSAGE_COUNT;

// The message's line with its format filled in by the arguments (C strings
// for %s).
std::string message_line(message_t message, ...);

// Prints the message's line (message_line) and a line end.
void print_message(message_t message, ...);

// Prints a line that message_line made, and a line end.
void print_line(const std::string& line);

// Hands what was printed so far on to the reader, for a line that a host may
// wait for while the library goes on.
void flush_messages();
