// Drawing the overlay: the outline ring of the hovered point, its readout
// and the info line, over the finished frame.
#include "overlay/overlay.h"

#include "body/record_buffer.h"
#include "cull/point_path.h"
#include "shader/shader.h"
#include "shader/uniform.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdio>

const control_t CONTROLS[10] = {
    {"Right drag", "orbit"},
    {"Middle drag", "pan"},
    {"Wheel", "zoom"},
    {"Left click", "pick the point under the cursor"},
    {"R", "back to the initial view"},
    {"F", "frame every point"},
    {"I", "show or hide the info line"},
    {"H", "show or hide this list"},
    {"P", "save a screenshot"},
    {"G", "show or hide the axes and grid"},
};

namespace {

const char* const FLAT_VERTEX = R"(#version 430 core
layout(location = 0) in vec2 at;
layout(location = 1) in vec4 vertex_color;
uniform vec2 window_size;
out vec4 color;
void main() {
    color = vertex_color;
    gl_Position = vec4(at.x / window_size.x * 2.0 - 1.0, 1.0 - at.y / window_size.y * 2.0, 0.0, 1.0);
}
)";

const char* const FLAT_FRAGMENT = R"(#version 430 core
in vec4 color;
out vec4 fragment_color;
void main() {
    fragment_color = color;
}
)";

// A rectangle from four vertices without attributes; `rect` is its low and
// high corner in GL window pixels.
const char* const RING_VERTEX = R"(#version 430 core
uniform vec4 rect;
uniform vec2 window_size;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    vec2 at = mix(rect.xy, rect.zw, corner);
    gl_Position = vec4(at / window_size * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The ring lies just outside the sphere's outline: its eye ray misses the
// sphere by an angle of 0 to LIGHT pixels (light), then to DARK pixels
// (dark), so it shows on every colour and on the black background.
const char* const RING_FRAGMENT = R"(#version 430 core
uniform mat4 projection_t;
uniform vec2 window_size;
uniform vec3 centre;       // eye space
uniform float edge_angle;  // radians from the centre's direction to the outline
uniform float pixel_angle; // radians per pixel about the centre's direction
out vec4 fragment_color;
const float LIGHT = 2.0;
const float DARK = 3.5;
void main() {
    vec2 ndc = gl_FragCoord.xy / window_size * 2.0 - 1.0;
    vec3 ray = normalize(vec3(ndc.x / projection_t[0][0], ndc.y / projection_t[1][1], -1.0));
    vec3 towards = normalize(centre);
    float angle = atan(length(cross(ray, towards)), dot(ray, towards));
    float outside = (angle - edge_angle) / pixel_angle;
    if (outside < 0.0 || outside >= DARK)
        discard;
    fragment_color = outside < LIGHT ? vec4(0.95, 0.95, 0.95, 1.0) : vec4(0.0, 0.0, 0.0, 0.85);
}
)";

// Pixels the ring reaches past the outline, and the slack of its rectangle.
constexpr float RING_REACH = 3.5f;
constexpr float RING_SLACK = 2.0f;
constexpr float TEXT_MARGIN = 8.0f;
constexpr float BOX_PADDING = 4.0f;
const glm::vec4 TEXT_COLOR(0.95f, 0.95f, 0.95f, 1.0f);
const glm::vec4 BOX_COLOR(0.0f, 0.0f, 0.0f, 0.8f);

// Digits in groups of three, as the info line shows counts.
std::string grouped(uint64_t value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

// Where the hovered sphere's outline lies on screen: the projection of its
// centre and the half size of the square around it, in window pixels from
// the top left. False when the sphere reaches the near plane, where it may
// cover any part of the window.
bool outline_square(const overlay_frame_t& frame, glm::vec2& centre, float& half) {
    const glm::vec3 eye(frame.view * glm::vec4(frame.hover.position, 1.0f));
    if (-eye.z - frame.hover.radius <= frame.near_plane)
        return false;
    const glm::vec4 clip = frame.projection * glm::vec4(eye, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 size(frame.window);
    centre = glm::vec2((ndc.x + 1.0f) / 2.0f * size.x, (1.0f - ndc.y) / 2.0f * size.y);
    half = sprite_pixels(eye, frame.hover.radius, frame.projection[1][1] * size.y / 2.0f) / 2.0f;
    return std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(half);
}

void draw_ring(const overlay_body_t& body, const overlay_frame_t& frame) {
    const glm::vec3 eye(frame.view * glm::vec4(frame.hover.position, 1.0f));
    const float distance = glm::length(eye);
    if (!(distance > frame.hover.radius))
        return; // the eye is inside: the sphere covers the whole view
    const glm::vec2 size(frame.window);
    glm::vec4 rect(0.0f, 0.0f, size.x, size.y);
    glm::vec2 centre;
    float half = 0.0f;
    if (outline_square(frame, centre, half)) {
        const float reach = half + RING_REACH + RING_SLACK;
        rect = glm::vec4(centre.x - reach, size.y - centre.y - reach, centre.x + reach,
                         size.y - centre.y + reach);
        rect = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(size, size));
    }
    // The angle one pixel spans shrinks away from the view axis as 1/(1+u^2),
    // u being the tangent of the direction's angle off the axis.
    const float off_axis = glm::length(glm::vec2(eye)) / std::max(-eye.z, 1e-6f);
    const float pixel_angle =
        2.0f / (frame.projection[1][1] * size.y) / (1.0f + off_axis * off_axis);
    glUseProgram(body.ring_program);
    set_uniform(body.ring_program, "projection_t", frame.projection);
    set_uniform(body.ring_program, "window_size", size);
    set_uniform(body.ring_program, "centre", eye);
    set_uniform(body.ring_program, "edge_angle", std::asin(frame.hover.radius / distance));
    set_uniform(body.ring_program, "pixel_angle", pixel_angle);
    set_uniform(body.ring_program, "rect", rect);
    glBindVertexArray(body.ring_vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// A box of text kept inside the window.
void add_panel(std::vector<overlay_vertex_t>& vertices, glm::vec2 at, const std::string& text,
               glm::ivec2 window) {
    const glm::vec2 size = text_size(text);
    const glm::vec2 room = glm::vec2(window) - size - BOX_PADDING;
    at = glm::max(glm::min(at, room), glm::vec2(BOX_PADDING));
    add_box(vertices, at - BOX_PADDING, at + size + BOX_PADDING, BOX_COLOR);
    add_text(vertices, at, text, TEXT_COLOR);
}

// The list of controls in two columns at the bottom left.
void add_controls(std::vector<overlay_vertex_t>& vertices, glm::ivec2 window) {
    std::string controls;
    std::string actions;
    for (const control_t& c : CONTROLS) {
        controls += std::string(controls.empty() ? "" : "\n") + c.control;
        actions += std::string(actions.empty() ? "" : "\n") + c.action;
    }
    const glm::vec2 left = text_size(controls);
    const glm::vec2 right = text_size(actions);
    const float gap = 4.0f * TEXT_MARGIN;
    const glm::vec2 size(left.x + gap + right.x, std::max(left.y, right.y));
    const glm::vec2 at(TEXT_MARGIN, static_cast<float>(window.y) - size.y - TEXT_MARGIN);
    add_box(vertices, at - BOX_PADDING, at + size + BOX_PADDING, BOX_COLOR);
    add_text(vertices, at, controls, TEXT_COLOR);
    add_text(vertices, at + glm::vec2(left.x + gap, 0.0f), actions, TEXT_COLOR);
}

// The readout sits right of the outline, or left of it where the window
// ends, centred on the point's height.
void add_readout(std::vector<overlay_vertex_t>& vertices, const overlay_frame_t& frame) {
    const std::string text = hover_readout(frame.hover);
    const glm::vec2 size = text_size(text);
    glm::vec2 centre = glm::vec2(frame.window) / 2.0f;
    float half = 0.0f;
    if (!outline_square(frame, centre, half))
        half = 0.0f;
    glm::vec2 at(centre.x + half + TEXT_MARGIN, centre.y - size.y / 2.0f);
    if (at.x + size.x + BOX_PADDING > frame.window.x)
        at.x = centre.x - half - TEXT_MARGIN - size.x;
    add_panel(vertices, at, text, frame.window);
}

} // namespace

bool load_overlay(overlay_body_t& body) {
    overlay_body_t loaded{};
    if (!link_program_source(loaded.flat_program, FLAT_VERTEX, FLAT_FRAGMENT,
                             "the overlay's vertex shader", "the overlay's fragment shader") ||
        !link_program_source(loaded.ring_program, RING_VERTEX, RING_FRAGMENT,
                             "the outline's vertex shader", "the outline's fragment shader"))
        return false;
    glGenVertexArrays(1, &loaded.flat_vao);
    glGenBuffers(1, &loaded.flat_buffer);
    glBindVertexArray(loaded.flat_vao);
    glBindBuffer(GL_ARRAY_BUFFER, loaded.flat_buffer);
    record_attribute(0, 2, sizeof(overlay_vertex_t), offsetof(overlay_vertex_t, at), 0);
    record_attribute(1, 4, sizeof(overlay_vertex_t), offsetof(overlay_vertex_t, color), 0);
    glGenVertexArrays(1, &loaded.ring_vao);
    glBindVertexArray(0);
    body = std::move(loaded);
    return true;
}

std::string info_line(const overlay_frame_t& frame) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f fps", static_cast<double>(frame.frames_per_second));
    return std::string(rate) + "   live " + grouped(frame.live) + "   drawn " +
           grouped(frame.drawn) + "   capacity " + grouped(frame.capacity);
}

std::string hover_readout(const overlay_hover_t& hover) {
    char text[160];
    std::snprintf(text, sizeof text, "slot %" PRIu64 "\nx %.6g\ny %.6g\nz %.6g", hover.slot,
                  static_cast<double>(hover.position.x), static_cast<double>(hover.position.y),
                  static_cast<double>(hover.position.z));
    return text;
}

void draw_overlay(overlay_body_t& body, const overlay_frame_t& frame) {
    if (body.flat_program == 0 || (!frame.hover.shown && !frame.info_shown && !frame.help_shown))
        return;
    if (frame.window.x <= 0 || frame.window.y <= 0)
        return;
    glDisable(GL_DEPTH_TEST);
    if (frame.hover.shown)
        draw_ring(body, frame);
    body.vertices.clear();
    if (frame.hover.shown)
        add_readout(body.vertices, frame);
    if (frame.info_shown)
        add_panel(body.vertices, glm::vec2(TEXT_MARGIN), info_line(frame), frame.window);
    if (frame.help_shown)
        add_controls(body.vertices, frame.window);
    if (!body.vertices.empty()) {
        glUseProgram(body.flat_program);
        set_uniform(body.flat_program, "window_size", glm::vec2(frame.window));
        glBindVertexArray(body.flat_vao);
        upload_to_buffer(body.flat_buffer, body.vertices.data(),
                         body.vertices.size() * sizeof(overlay_vertex_t));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(body.vertices.size()));
    }
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}
