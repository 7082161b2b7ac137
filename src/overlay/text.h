// Text for the overlay, built from the segments of stb_easy_font as plain
// triangles in window pixels.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

// One corner of an overlay triangle: window pixels from the top left.
struct overlay_vertex_t {
    glm::vec2 at;
    glm::vec4 color;
};

// Every glyph is drawn this many window pixels per font unit.
constexpr float TEXT_SCALE = 2.0f;

// Pixels the text covers at TEXT_SCALE; lines are separated by '\n'.
glm::vec2 text_size(const std::string& text);

// Appends the triangles of the text with its top left corner at `at`.
void add_text(std::vector<overlay_vertex_t>& vertices, glm::vec2 at, const std::string& text,
              glm::vec4 color);

// Appends the two triangles of an axis-aligned rectangle.
void add_box(std::vector<overlay_vertex_t>& vertices, glm::vec2 low, glm::vec2 high,
             glm::vec4 color);
