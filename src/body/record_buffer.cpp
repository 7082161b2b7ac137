// The attribute layout of the point records and their per-frame upload.
#include "body/record_buffer.h"

#include "body/point_instance.h"

void record_attribute(GLuint index, GLint size, GLsizei stride, size_t offset, GLuint divisor) {
    // The last argument is a byte offset into the buffer bound now; the vertex array remembers
    // that buffer, so binding another one later leaves this attribute alone.
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    glEnableVertexAttribArray(index);
    glVertexAttribDivisor(index, divisor);
}

void point_attributes(GLsizei stride, size_t offset, GLuint divisor) {
    // With `offset` 16, position is read from byte 16, scale from 28 and colour from 32.
    record_attribute(1, 3, stride, offset + offsetof(point_instance_t, position), divisor);
    record_attribute(2, 1, stride, offset + offsetof(point_instance_t, scale), divisor);
    record_attribute(3, 4, stride, offset + offsetof(point_instance_t, color), divisor);
}

void upload_to_buffer(GLuint buffer, const void* data, size_t bytes) {
    // The buffer stays bound afterwards, so attribute calls that follow read from it.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}
