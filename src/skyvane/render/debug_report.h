// Prints every GL debug message as a block of labelled lines.
#pragma once

#include <glad/gl.h>

// Messages with this id are not printed.
constexpr GLuint SILENT_DEBUG_MESSAGE_ID = 131185;

void GLAD_API_PTR gl_debug_report(GLenum source, GLenum type, GLuint id, GLenum severity,
                                  GLsizei length, const GLchar* message, const void* user_param);
