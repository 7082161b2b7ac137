// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The composite's program, textures and draw.
#include "raster/composite.h"

#include "shader/shader.h"

#include <initializer_list>

namespace {

// The vertices come from gl_VertexID alone: 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), whose
// triangle contains the whole clip square, so no vertex buffer is needed.
const char* const COMPOSITE_VERTEX_SOURCE = R"(#version 430 core
// One triangle over the whole window.
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// A depth of 1.0 or more marks a pixel with no point: it is discarded, leaving the target's colour
// and depth as they were. Other pixels write their own depth, not the triangle's flat one, so a
// depth test compares the points themselves.
const char* const COMPOSITE_FRAGMENT_SOURCE = R"(#version 430 core
layout(binding = 0) uniform sampler2D colour_picture;
layout(binding = 1) uniform sampler2D depth_picture;
out vec4 fragment_color;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(depth_picture, pixel, 0).r;
    if (depth >= 1.0)
        discard;
    fragment_color = texelFetch(colour_picture, pixel, 0);
    gl_FragDepth = depth;
}
)";

// Passing null leaves the new texels undefined, so only what is uploaded afterwards may be shown.
void make_storage(composite_body_t& body, glm::ivec2 size) {
    glBindTexture(GL_TEXTURE_2D, body.colour_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, body.depth_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, size.x, size.y, 0, GL_RED, GL_FLOAT, nullptr);
    body.size = size;
}

} // namespace

// Builds into a local, so a failed link leaves body unchanged. Texture storage waits for
// draw_composite, which knows the size.
bool load_composite(composite_body_t& body) {
    composite_body_t loaded{};
    if (!link_program_source(loaded.program, COMPOSITE_VERTEX_SOURCE, COMPOSITE_FRAGMENT_SOURCE,
                             "composite vertex shader", "composite fragment shader"))
        return false;
    // A core context draws nothing without a bound vertex array, even one with no attributes.
    glGenVertexArrays(1, &loaded.vao);
    for (GLuint* texture : {&loaded.colour_texture, &loaded.depth_texture}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    body = loaded;
    return true;
}

void draw_composite(composite_body_t& body, const resolved_t& resolved) {
    const pixel_rect_t& r = resolved.region;
    if (resolved.size.x <= 0 || resolved.size.y <= 0 || r.empty())
        return;
    if (body.size != resolved.size)
        make_storage(body, resolved.size);
    // Only the region is uploaded and drawn: the textures hold an older
    // frame's pixels elsewhere.
    const GLsizei width = r.x1 - r.x0 + 1;
    // x1 and y1 are inclusive: y0 = 4 and y1 = 6 give 3 rows.
    const GLsizei height = r.y1 - r.y0 + 1;
    // With a width of 100, x0 = 5 and y0 = 2 start at element 205.
    const size_t first = static_cast<size_t>(r.y0) * static_cast<size_t>(resolved.size.x) +
                         static_cast<size_t>(r.x0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Source rows are as long as the full picture, not the region, so GL must step by that width.
    // It is reset below because later uploads would inherit it.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, resolved.size.x);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, body.colour_texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    resolved.colour.get() + first);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, body.depth_texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, width, height, GL_RED, GL_FLOAT,
                    resolved.depth.get() + first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glUseProgram(body.program);
    glBindVertexArray(body.vao);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x0, r.y0, width, height);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
}
