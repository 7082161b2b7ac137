// The overlay's text as triangles in window pixels.
#include "overlay/text.h"

#include <stb_easy_font.h>

namespace {

// What stb_easy_font writes per corner of a quad.
struct font_vertex_t {
    float x, y, z;
    unsigned char color[4];
};

// The font's own estimate is some 270 bytes per character.
constexpr size_t FONT_BYTES_PER_CHARACTER = 300;

} // namespace

// The font's calls take a writable char pointer, so they get a copy and the caller's const text is
// never cast.
glm::vec2 text_size(const std::string& text) {
    std::string copy = text;
    return TEXT_SCALE *
           glm::vec2(stb_easy_font_width(copy.data()), stb_easy_font_height(copy.data()));
}

void add_box(std::vector<overlay_vertex_t>& vertices, glm::vec2 low, glm::vec2 high,
             glm::vec4 color) {
    // Both triangles share the low to high diagonal, so they fill the rectangle without a gap.
    const glm::vec2 corners[6] = {low, {high.x, low.y}, high, low, high, {low.x, high.y}};
    for (const glm::vec2& corner : corners)
        vertices.push_back(overlay_vertex_t{corner, color});
}

void add_text(std::vector<overlay_vertex_t>& vertices, glm::vec2 at, const std::string& text,
              glm::vec4 color) {
    static std::vector<font_vertex_t> quads;
    std::string copy = text;
    // A vertex is 16 bytes, so ten characters get 3000 / 16 = 187 vertices plus 4; the spare quad
    // keeps the buffer non-empty for an empty text.
    quads.resize(copy.size() * FONT_BYTES_PER_CHARACTER / sizeof(font_vertex_t) + 4);
    const int count = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, quads.data(),
                                          static_cast<int>(quads.size() * sizeof(font_vertex_t)));
    for (int quad = 0; quad < count; ++quad) {
        // Corners 0 and 2 of a quad lie diagonally opposite, which is all add_box needs.
        const font_vertex_t* corner = &quads[static_cast<size_t>(quad) * 4];
        // Scaling comes before the move: x 3 in the font with at.x 10 lands on 10 + 2 * 3 = 16.
        const glm::vec2 low = at + TEXT_SCALE * glm::vec2(corner[0].x, corner[0].y);
        const glm::vec2 high = at + TEXT_SCALE * glm::vec2(corner[2].x, corner[2].y);
        add_box(vertices, low, high, color);
    }
}
