// Compiling and linking shaders from files and text, and the lines a
// failure prints.
#include "file/read_file.h"
#include "shader/shader.h"

#include "support/gl_context.h"
#include "support/output.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives link_program and read_file with real files and checks their result, what they print and
// what they leave in the caller's variables. The shader tests run in a GL context and mostly share
// one path: sources go into a scratch folder, link() captures the output and stores the outcome in
// linked, and printed_log() cuts the driver's log out of a report. A failed link must leave
// program at its starting value, so several tests compare it with that number. The read_file tests
// at the end need no GL.
const char* const VERTEX = "#version 430 core\n"
                           "layout(location = 0) in vec3 position;\n"
                           "void main() { gl_Position = vec4(position, 1.0); }\n";
const char* const FRAGMENT = "#version 430 core\n"
                             "out vec4 result;\n"
                             "void main() { result = vec4(1.0); }\n";
const char* const NOT_GLSL = "#version 430 core\nvoid main() { this is not glsl }\n";
// Reads an input that no vertex stage above writes: a link error.
const char* const UNMATCHED_FRAGMENT = "#version 430 core\n"
                                       "in vec3 never_written;\n"
                                       "out vec4 result;\n"
                                       "void main() { result = vec4(never_written, 1.0); }\n";

// A stage with many errors, whose log runs far past the printed part.
std::string many_errors() {
    // Each of the 20 declarations reads a name that does not exist, for example "float a3 =
    // undeclared_3;", so the compiler has a separate error to report for each one.
    std::string source = "#version 430 core\nvoid main() {\n";
    for (int i = 0; i < 20; ++i)
        source += "    float a" + std::to_string(i) + " = undeclared_" + std::to_string(i) + ";\n";
    return source + "}\n";
}

class Shaders : public GlContext {
  protected:
    // Links the two files and returns what was printed meanwhile.
    std::string link(GLuint& program, const std::string& vertex, const std::string& fragment) {
        // The captured text is the return value, so the outcome of link_program goes into the
        // linked member; read it only after link() has returned. The program parameter hides the
        // member of that name, which the tests pass in.
        return printed_by(
            [&] { linked = link_program(program, vertex.c_str(), fragment.c_str()); });
    }

    // The log line of a compile or link report, without its "Error msg: "
    // and the line end printed after it.
    static std::string printed_log(const std::string& output, const std::string& first_line) {
        const std::string head = first_line + "\nError msg: ";
        // Searching backwards from position 0 can match only at the very start, so anything
        // printed before the report fails here.
        EXPECT_EQ(output.rfind(head, 0), 0u) << output;
        EXPECT_EQ(output.back(), '\n');
        // The expectations above do not stop the function, and substr would throw if the output
        // were shorter than the head.
        if (output.rfind(head, 0) != 0)
            return "";
        // The extra 1 drops the final line end. With first line "E" the head has 13 characters, so
        // "E\nError msg: bad\n" of 17 gives 17 - 13 - 1 = 3, which is "bad".
        return output.substr(head.size(), output.size() - head.size() - 1);
    }

    scratch_dir_t dir;
    bool linked = false;
    // An arbitrary value that shows whether a failed link wrote to the variable.
    GLuint program = 12345;
};

// The sprites read one record per vertex and the sprite set-up as
// uniforms, the quads likewise with the record's extent; the mesh reads its
// vertex at 0 and the record per instance.
TEST_F(Shaders, ShippedSourcesLinkWithTheirInputs) {
    struct shipped_t {
        const char* vertex;
        const char* fragment;
        // The expected location of "position"; -1 is GL's answer for a name that is not an active
        // attribute.
        GLint mesh_position;
        std::vector<const char*> uniforms;
    };
    const shipped_t programs[] = {
        {"vertex.glsl",
         "fragment.glsl",
         -1,
         {"camera_t", "projection_t", "sphere_radius", "window_size", "viewport_margin"}},
        {"quad_vertex.glsl", "fragment.glsl", -1, {"camera_t", "sphere_radius", "window_size"}},
        {"mesh_vertex.glsl", "mesh_fragment.glsl", 0, {"camera_t", "projection_t"}},
    };
    for (const shipped_t& shipped : programs) {
        SCOPED_TRACE(shipped.vertex);
        EXPECT_EQ(link(program, shipped.vertex, shipped.fragment), "");
        // Stops the test here, since program would otherwise still name the pair linked before and
        // the queries below would describe that one.
        ASSERT_TRUE(linked);
        EXPECT_TRUE(glIsProgram(program));
        EXPECT_EQ(glGetAttribLocation(program, "position"), shipped.mesh_position);
        EXPECT_EQ(glGetAttribLocation(program, "point_position"), 1);
        EXPECT_EQ(glGetAttribLocation(program, "point_scale"), 2);
        EXPECT_EQ(glGetAttribLocation(program, "point_color"), 3);
        EXPECT_EQ(glGetAttribLocation(program, "point_extent"),
                  shipped.mesh_position == 0 ? -1 : 4);
        // GL also gives -1 for a declared uniform that the linked program does not use, so each
        // name must really take part in the result.
        for (const char* name : shipped.uniforms)
            EXPECT_NE(glGetUniformLocation(program, name), -1) << name;
    }
}

TEST_F(Shaders, LinkedProgramHoldsTheOnlyReferenceToItsStages) {
    link(program, dir.write("v.glsl", VERTEX), dir.write("f.glsl", FRAGMENT));
    ASSERT_TRUE(linked);
    GLuint stages[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, stages);
    // An unfilled entry would stay 0, which names no shader, and the status query below would be
    // invalid.
    ASSERT_EQ(count, 2);
    for (GLuint stage : stages) {
        GLint deleted = GL_FALSE;
        glGetShaderiv(stage, GL_DELETE_STATUS, &deleted);
        // GL keeps a deleted shader alive while it is attached and only flags it. The flag on both
        // stages means they go away with the program, with no further delete call.
        EXPECT_EQ(deleted, GL_TRUE);
    }
}

TEST_F(Shaders, SourceWithoutFinalNewlineCompiles) {
    std::string vertex = VERTEX;
    // Removes the line end after the closing brace, so the file stops at "}".
    vertex.pop_back();
    EXPECT_EQ(link(program, dir.write("v.glsl", vertex), dir.write("f.glsl", FRAGMENT)), "");
    EXPECT_TRUE(linked);
}

TEST_F(Shaders, VertexCompileErrorPrintsItsPathAndLogOnly) {
    const std::string vertex = dir.write("v.glsl", NOT_GLSL);
    // Were the fragment stage compiled, it would print a report of its own.
    const std::string output = link(program, vertex, dir.write("f.glsl", NOT_GLSL));
    EXPECT_FALSE(linked);
    EXPECT_EQ(program, 12345u);
    EXPECT_NE(printed_log(output, "Error compiling shader " + vertex).find("error"),
              std::string::npos);
    // The first report starts at position 0, so a search from 1 finds only a second one.
    EXPECT_EQ(output.find("Error compiling shader", 1), std::string::npos);
}

TEST_F(Shaders, FragmentCompileErrorPrintsItsPathAndLog) {
    // The vertex stage is valid here, so the report must come from the fragment stage.
    const std::string fragment = dir.write("f.glsl", NOT_GLSL);
    const std::string output = link(program, dir.write("v.glsl", VERTEX), fragment);
    EXPECT_FALSE(linked);
    EXPECT_EQ(program, 12345u);
    EXPECT_NE(printed_log(output, "Error compiling shader " + fragment).find("error"),
              std::string::npos);
}

TEST_F(Shaders, EmptySourceReachesTheCompiler) {
    // The file exists but holds nothing. Unlike a missing file, which prints nothing, it must
    // yield a compile report with a log.
    const std::string vertex = dir.write("v.glsl", "");
    const std::string output = link(program, vertex, dir.write("f.glsl", FRAGMENT));
    EXPECT_FALSE(linked);
    EXPECT_FALSE(printed_log(output, "Error compiling shader " + vertex).empty());
}

TEST_F(Shaders, LinkErrorPrintsBothPathsAndTheLog) {
    const std::string vertex = dir.write("v.glsl", VERTEX);
    // Both stages compile on their own; only joining them fails, and the log must name the
    // unmatched input.
    const std::string fragment = dir.write("f.glsl", UNMATCHED_FRAGMENT);
    const std::string output = link(program, vertex, fragment);
    EXPECT_FALSE(linked);
    EXPECT_EQ(program, 12345u);
    EXPECT_NE(printed_log(output, "Error linking shaders " + vertex + " and " + fragment)
                  .find("never_written"),
              std::string::npos);
}

TEST_F(Shaders, MissingVertexFilePrintsNothingAndSkipsTheFragment) {
    const std::string missing = (dir.path / "absent.glsl").string();
    // The fragment file is not GLSL, so empty output also shows that it was never compiled.
    EXPECT_EQ(link(program, missing, dir.write("f.glsl", NOT_GLSL)), "");
    EXPECT_FALSE(linked);
    EXPECT_EQ(program, 12345u);
}

TEST_F(Shaders, MissingFragmentFilePrintsNothing) {
    const std::string missing = (dir.path / "absent.glsl").string();
    EXPECT_EQ(link(program, dir.write("v.glsl", VERTEX), missing), "");
    EXPECT_FALSE(linked);
    EXPECT_EQ(program, 12345u);
}

TEST_F(Shaders, LongLogIsPrintedCutTo255Characters) {
    const std::string source = many_errors();
    const std::string vertex = dir.write("v.glsl", source);
    const std::string output = link(program, vertex, dir.write("f.glsl", FRAGMENT));

    // Compiles the same source directly to get the driver's whole log, against which the printed
    // one is compared.
    const GLuint reference = glCreateShader(GL_VERTEX_SHADER);
    const char* text = source.c_str();
    glShaderSource(reference, 1, &text, nullptr);
    glCompileShader(reference);
    GLint length = 0;
    glGetShaderiv(reference, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing NUL. Unless it exceeds INFO_LOG_SIZE the log would fit whole,
    // and the test would not exercise the cut.
    ASSERT_GT(length, INFO_LOG_SIZE);
    std::string full(length, '\0');
    glGetShaderInfoLog(reference, length, nullptr, full.data());

    // One place of the INFO_LOG_SIZE characters goes to the closing NUL, so one fewer is printed.
    EXPECT_EQ(printed_log(output, "Error compiling shader " + vertex),
              full.substr(0, INFO_LOG_SIZE - 1));
}

class ReadFile : public ::testing::Test {
  protected:
    scratch_dir_t dir;
};

TEST_F(ReadFile, ReadsEveryCharacter) {
    // The NUL is added as a single character because one inside the literal would end the string
    // there. It catches reading as a C string, and "\r\n" catches line end conversion.
    const std::string text = std::string("first\nsecond\r\n\tthird") + '\0' + "after a NUL";
    // The old content must be replaced, not appended to.
    std::string read = "old";
    ASSERT_TRUE(read_file(read, dir.write("text", text).c_str()));
    EXPECT_EQ(read, text);
}

TEST_F(ReadFile, EmptyFileGivesEmptyText) {
    std::string read = "old";
    ASSERT_TRUE(read_file(read, dir.write("empty", "").c_str()));
    EXPECT_EQ(read, "");
}

TEST_F(ReadFile, MissingFileOrFolderLeavesTheTextUntouched) {
    std::string read = "old";
    EXPECT_FALSE(read_file(read, (dir.path / "absent").string().c_str()));
    // On Linux a folder can be opened like a file and only reading it fails, so this reaches a
    // different failure from the absent path. Both calls share one string, which the last check
    // covers.
    EXPECT_FALSE(read_file(read, dir.path.string().c_str()));
    EXPECT_EQ(read, "old");
}

} // namespace
