// Shader uniforms set by name from a typed value.
#pragma once

#include <glad/gl.h>

#include <glm/glm.hpp>
#include <variant>

// The types the library's shaders take.
using uniform_value_t = std::variant<float, glm::vec2, glm::vec3, glm::vec4, glm::mat4>;

// Looks the name up in `program` on every call and sets the uniform on the
// current program; a name the program lacks changes nothing.
void set_uniform(GLuint program, const char* name, const uniform_value_t& value);
