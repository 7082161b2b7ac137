// Shader uniforms set by name from a typed value.
#pragma once

#include <glad/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <variant>

using uniform_value_t = std::variant<int32_t, float, bool, glm::vec4, glm::vec3, glm::vec2,
                                     glm::ivec4, glm::ivec3, glm::ivec2, glm::mat4>;

// Looks the name up in `program` on every call and sets the uniform on the
// current program; a name the program lacks changes nothing.
void set_uniform(GLuint program, const char* name, const uniform_value_t& value);
