// How a buffer of records feeds the vertex shaders: one float attribute of a
// record, those of a point_instance_t inside one, and the upload of a
// frame's records.
#pragma once

#include <cstddef>
#include <glad/gl.h>

// One float attribute of a record of `stride` bytes, `offset` bytes into it,
// advancing once per `divisor` instances (0: once per vertex); for the bound
// vertex array, from the bound GL_ARRAY_BUFFER.
void record_attribute(GLuint index, GLint size, GLsizei stride, size_t offset, GLuint divisor);

// A point_instance_t that starts `offset` bytes into each record: its
// position at attribute 1, scale at 2 and colour at 3, as every point shader
// reads them.
void point_attributes(GLsizei stride, size_t offset, GLuint divisor);

// Replaces the buffer's store with `bytes` from `data`. A fresh store every
// frame, so the upload never waits for the draw of the last one.
void upload_to_buffer(GLuint buffer, const void* data, size_t bytes);
