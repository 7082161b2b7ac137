// The axes and the grid: their built-in program, their lines and their draw.
#include "body/guides.h"

#include "body/record_buffer.h"
#include "shader/shader.h"
#include "shader/uniform.h"
#include "skyvane.h"

#include <cmath>
#include <cstddef>

namespace {

// Draws helper lines from a list rebuilt each frame out of the flags and the camera. guide_lines
// puts the grid's vertices before the axes', and draw_guides relies on that order to split one
// buffer into two draws with different depth writes. Spacing and axis length grow with the
// camera's distance in steps of ten. load_guides has to succeed first, as a body without a vertex
// array draws nothing.
const char* const GUIDE_VERTEX_SOURCE = R"(#version 430 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 camera_t;
uniform mat4 projection_t;
out vec4 line_color;
void main() {
    gl_Position = projection_t * camera_t * vec4(position, 1.0);
    line_color = color;
}
)";

const char* const GUIDE_FRAGMENT_SOURCE = R"(#version 430 core
in vec4 line_color;
out vec4 fragment;
void main() {
    fragment = line_color;
}
)";

// Faint: half of a mid grey over what lies behind.
const glm::vec4 GRID_COLOR(0.5f, 0.5f, 0.5f, 0.5f);
// The axes reach two grid spacings from the origin.
constexpr float AXIS_SPACINGS = 2.0f;

void add_line(std::vector<guide_vertex_t>& lines, glm::vec3 from, glm::vec3 to, glm::vec4 color) {
    lines.push_back(guide_vertex_t{from, color});
    lines.push_back(guide_vertex_t{to, color});
}

// The grid lies on y = 0 under the orbit centre, its lines on whole
// multiples of the spacing, so it stays put while the view pans.
void add_grid(std::vector<guide_vertex_t>& lines, const orbit_camera_t& camera) {
    const float spacing = grid_spacing(camera.distance);
    const glm::vec3 centre = -camera.offset;
    // With a spacing of 0.1 and a centre at x = 0.26, the middle line snaps to 0.3 and the lines
    // run from -1.7 to 2.3.
    const float middle_x = std::round(centre.x / spacing) * spacing;
    const float middle_z = std::round(centre.z / spacing) * spacing;
    const float reach = GRID_LINES_EACH_SIDE * spacing;
    // Both ends are included, so 41 steps add two lines each: 82 lines, 164 vertices. The count in
    // draw_guides repeats this sum and must change along with the loop.
    for (int i = -GRID_LINES_EACH_SIDE; i <= GRID_LINES_EACH_SIDE; ++i) {
        const float x = middle_x + i * spacing;
        const float z = middle_z + i * spacing;
        add_line(lines, glm::vec3(middle_x - reach, 0, z), glm::vec3(middle_x + reach, 0, z),
                 GRID_COLOR);
        add_line(lines, glm::vec3(x, 0, middle_z - reach), glm::vec3(x, 0, middle_z + reach),
                 GRID_COLOR);
    }
}

void add_axes(std::vector<guide_vertex_t>& lines, const orbit_camera_t& camera) {
    // At a distance of 50 the spacing is 10, so each axis is 20 long.
    const float length = AXIS_SPACINGS * grid_spacing(camera.distance);
    const glm::vec3 origin(0.0f);
    add_line(lines, origin, glm::vec3(length, 0, 0), glm::vec4(1, 0, 0, 1));
    add_line(lines, origin, glm::vec3(0, length, 0), glm::vec4(0, 1, 0, 1));
    add_line(lines, origin, glm::vec3(0, 0, length), glm::vec4(0, 0, 1, 1));
}

} // namespace

float grid_spacing(float camera_distance) {
    // The smallest spacing keeps a camera at the centre seeing a grid.
    constexpr float CLOSEST = 0.004f;
    // A NaN would pass through the maximum below and an infinity through the logarithm, and either
    // would end up in the vertices.
    if (!std::isfinite(camera_distance))
        return 1.0f;
    // A distance of 5 gives 1.25, whose logarithm rounds down to 0, so the spacing is 1; a
    // distance of 50 gives 12.5 and a spacing of 10.
    const float reach = std::max(camera_distance, CLOSEST) / 4.0f;
    return std::pow(10.0f, std::floor(std::log10(reach)));
}

void guide_lines(uint32_t flags, const orbit_camera_t& camera, std::vector<guide_vertex_t>& lines) {
    lines.clear();
    if ((flags & SKYVANE_GUIDE_GRID) != 0)
        add_grid(lines, camera);
    if ((flags & SKYVANE_GUIDE_AXES) != 0)
        add_axes(lines, camera);
}

bool load_guides(guide_body_t& body) {
    // Zeroed before linking, so after a failed link the vertex array is 0 and draw_guides returns
    // at once.
    body = guide_body_t{};
    if (!link_program_source(body.program, GUIDE_VERTEX_SOURCE, GUIDE_FRAGMENT_SOURCE,
                             "the guides' vertex shader", "the guides' fragment shader"))
        return false;
    glGenVertexArrays(1, &body.vao);
    glGenBuffers(1, &body.buffer);
    glBindVertexArray(body.vao);
    glBindBuffer(GL_ARRAY_BUFFER, body.buffer);
    record_attribute(0, 3, sizeof(guide_vertex_t), offsetof(guide_vertex_t, position), 0);
    record_attribute(1, 4, sizeof(guide_vertex_t), offsetof(guide_vertex_t, color), 0);
    glBindVertexArray(0);
    return true;
}

void draw_guides(guide_body_t& body, uint32_t flags, const orbit_camera_t& camera,
                 const glm::mat4& view, const glm::mat4& projection) {
    if (flags == 0 || body.vao == 0)
        return;
    guide_lines(flags, camera, body.lines);
    glUseProgram(body.program);
    set_uniform(body.program, "camera_t", view);
    set_uniform(body.program, "projection_t", projection);
    glBindVertexArray(body.vao);
    upload_to_buffer(body.buffer, body.lines.data(), body.lines.size() * sizeof(guide_vertex_t));
    // The grid hides nothing behind it; the axes hide what they cover.
    const GLsizei grid = (flags & SKYVANE_GUIDE_GRID) != 0 ? 4 * (2 * GRID_LINES_EACH_SIDE + 1) : 0;
    // With both guides on this is 164 + 6 = 170; with the axes alone, grid is 0 and their draw
    // starts at the first vertex.
    const auto all = static_cast<GLsizei>(body.lines.size());
    if (grid > 0) {
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_LINES, 0, grid);
        // Depth writes come back on before the axes are drawn. The mask also governs glClear, so
        // leaving it off would keep a later clear from resetting the depth buffer.
        glDepthMask(GL_TRUE);
    }
    if (all > grid)
        glDrawArrays(GL_LINES, grid, all - grid);
    glBindVertexArray(0);
}
