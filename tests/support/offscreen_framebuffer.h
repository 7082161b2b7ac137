// A framebuffer on the current context that the picture tests draw into
// instead of a window: colour and depth, as the window has.
#pragma once

#include <glad/gl.h>

// Creates an RGBA8 framebuffer with a 24-bit depth buffer, binds it for
// drawing and reading, and puts the viewport over it; false when GL finds it
// incomplete. Its objects end with the context.
inline bool bind_offscreen_framebuffer(int width, int height) {
    GLuint framebuffer = 0;
    GLuint targets[2] = {}; // colour, depth
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(2, targets);
    glBindRenderbuffer(GL_RENDERBUFFER, targets[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, targets[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targets[1]);
    glViewport(0, 0, width, height);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
