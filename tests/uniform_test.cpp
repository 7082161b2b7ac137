// Uniforms set by name arrive in the program, of every type the setter takes.
#include "shader/uniform.h"

#include "shader/shader.h"
#include "support/gl_context.h"
#include "support/output.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

namespace {

// Nothing is drawn with it; the program only has to link and hold uniforms.
const char* const VERTEX = "#version 430 core\n"
                           "layout(location = 0) in vec3 position;\n"
                           "void main() { gl_Position = vec4(position, 1.0); }\n";
// Every uniform feeds the output, so none is optimised away.
const char* const FRAGMENT =
    "#version 430 core\n"
    "uniform float u_float;\n"
    "uniform vec2 u_vec2;\n"
    "uniform vec3 u_vec3;\n"
    "uniform vec4 u_vec4;\n"
    "uniform mat4 u_mat4;\n"
    "out vec4 result;\n"
    "void main() {\n"
    "    result = u_mat4 * u_vec4 + vec4(u_vec3, u_float) + vec4(u_vec2, 0.0, 0.0);\n"
    "}\n";

struct uniform_case {
    // Both the uniform's name in FRAGMENT and the end of the test's name, so letters, digits and
    // underscores only.
    const char* name;
    uniform_value_t value;
    // What the uniform reads back as.
    std::vector<float> floats;
};

// GoogleTest finds this by argument type, so it must stay in the struct's namespace; otherwise a
// failure prints the case's raw bytes.
void PrintTo(const uniform_case& c, std::ostream* out) {
    *out << c.name;
}

// Not symmetric, so a transposed upload shows: the translation's 7 belongs at index 12, and would
// turn up at index 3.
const glm::mat4 MATRIX = glm::translate(glm::mat4(1.0f), glm::vec3(7, 8, 9)) *
                         glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0, 0, 1)) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(2, 3, 4));

std::vector<uniform_case> uniform_cases() {
    return {
        {"u_float", 2.5f, {2.5f}},
        {"u_vec2", glm::vec2(8, 9), {8, 9}},
        {"u_vec3", glm::vec3(5, 6, 7), {5, 6, 7}},
        {"u_vec4", glm::vec4(1, 2, 3, 4), {1, 2, 3, 4}},
        {"u_mat4", MATRIX, std::vector<float>(glm::value_ptr(MATRIX), glm::value_ptr(MATRIX) + 16)},
    };
}

class Uniforms : public GlContext {
  protected:
    void SetUp() override {
        GlContext::SetUp();
        // link_program takes paths, so the sources go through files. The temporary strings live
        // until the call returns, which keeps both c_str() pointers valid.
        ASSERT_TRUE(link_program(program, dir.write("v.glsl", VERTEX).c_str(),
                                 dir.write("f.glsl", FRAGMENT).c_str()));
        glUseProgram(program);
    }

    std::vector<float> floats(const char* name, size_t count) const {
        // GL writes the whole uniform whatever `count` says, so there is room for the largest, a
        // mat4. For a vec2 two floats are written and the other fourteen cut off.
        std::vector<float> read(16);
        glGetUniformfv(program, glGetUniformLocation(program, name), read.data());
        read.resize(count);
        return read;
    }

    scratch_dir_t dir;
    GLuint program = 0;
};

// The parameter is added here, not in Uniforms, so that plain TEST_F tests can use the same
// fixture.
class UniformAlternatives : public Uniforms, public ::testing::WithParamInterface<uniform_case> {};

TEST_P(UniformAlternatives, ArriveInTheProgram) {
    const uniform_case& c = GetParam();
    set_uniform(program, c.name, c.value);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Exact comparison works because the floats are stored and read back without arithmetic.
    EXPECT_EQ(floats(c.name, c.floats.size()), c.floats);
}

INSTANTIATE_TEST_SUITE_P(Types, UniformAlternatives, ::testing::ValuesIn(uniform_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Uniforms, NameTheProgramLacksChangesNothing) {
    // Known values go in first, so a write that lands on the wrong uniform is seen below.
    for (const uniform_case& c : uniform_cases())
        set_uniform(program, c.name, c.value);
    // Neither shader declares these names, so their location is -1. The call must stay silent as
    // well as harmless.
    EXPECT_EQ(printed_by([&] {
                  set_uniform(program, "color", glm::vec4(0.5f));
                  set_uniform(program, "missing", 3.0f);
              }),
              "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (const uniform_case& c : uniform_cases())
        EXPECT_EQ(floats(c.name, c.floats.size()), c.floats) << c.name;
}

} // namespace
