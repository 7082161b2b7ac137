// Reading, compiling and linking the one shader program.
#pragma once

#include <glad/gl.h>

#include <string>

// Characters of a compile or link log that are printed, terminator included.
constexpr int INFO_LOG_SIZE = 256;

// Compiles one stage from a file; false when the file is unreadable (nothing
// printed) or the stage does not compile (the path and the log printed).
bool compile_shader(GLuint& shader, const char* path, GLenum type);

// Compiles both stages and links them; program is written only on success.
bool link_program(GLuint& program, const char* vertex_path, const char* fragment_path);

void use_program(GLuint program);
