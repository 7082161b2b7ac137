// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The splatted picture shown by GL: its colour and depth uploaded into two
// textures and drawn over the cleared frame by one triangle whose fragments
// write both, so that whatever GL draws after it is depth-tested against it.
// On llvmpipe a framebuffer blit of colour and depth textures is no cheaper
// (docs/performance.md): the upload of packed 24-bit depth is converted on
// the calling thread, and into a window the blit is drawn, not copied.
#pragma once

#include "raster/resolve.h"

#include <glad/gl.h>
#include <glm/glm.hpp>

struct composite_body_t {
    GLuint program;
    GLuint vao;
    GLuint colour_texture;
    GLuint depth_texture;
    glm::ivec2 size; // of the textures' storage
};

// Builds the program and the GL objects; false when the program does not
// link (its lines printed). Needs a current context.
bool load_composite(composite_body_t& body);

// Uploads the resolved picture and draws it into the bound framebuffer,
// under the frame's depth test and blending.
void draw_composite(composite_body_t& body, const resolved_t& resolved);
