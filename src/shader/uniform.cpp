// Setting a uniform by name: one GL call per type of value.
#include "shader/uniform.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

// One GL setter per alternative; a location of -1 is ignored by GL.
struct uniform_setter {
    GLint location;

    void operator()(float v) const { glUniform1f(location, v); }
    void operator()(const glm::vec2& v) const { glUniform2f(location, v.x, v.y); }
    void operator()(const glm::vec3& v) const { glUniform3f(location, v.x, v.y, v.z); }
    void operator()(const glm::vec4& v) const { glUniform4f(location, v.x, v.y, v.z, v.w); }
    void operator()(const glm::mat4& v) const {
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(v));
    }
};

} // namespace

void set_uniform(GLuint program, const char* name, const uniform_value_t& value) {
    std::visit(uniform_setter{glGetUniformLocation(program, name)}, value);
}
