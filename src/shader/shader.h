// Compiling shader stages, from files or from text built into the library,
// and linking them into programs.
#pragma once

#include <glad/gl.h>

#include <string>

// Characters of a compile or link log that are printed, terminator included.
constexpr int INFO_LOG_SIZE = 256;

// Compiles one stage from a file; false when the file is unreadable (nothing
// printed) or the stage does not compile (the path and the log printed).
bool compile_shader(GLuint& shader, const char* path, GLenum type);

// Compiles one stage from its text; `path` names it in the messages.
bool compile_shader_source(GLuint& shader, const std::string& source, const char* path,
                           GLenum type);

// Links two compiled stages, named by their paths in the messages, and
// deletes them after a successful link.
bool link_stages(GLuint& program, GLuint vertex, GLuint fragment, const char* vertex_path,
                 const char* fragment_path);

// Compiles both stages and links them; program is written only on success.
bool link_program(GLuint& program, const char* vertex_path, const char* fragment_path);

// The same for stages built into the library, named in the messages.
bool link_program_source(GLuint& program, const std::string& vertex_source,
                         const std::string& fragment_source, const char* vertex_name,
                         const char* fragment_name);

