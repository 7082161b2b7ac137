// Compiling shader stages from files or text and linking them, printing the
// stage and the compiler's log on failure.
#include "shader/shader.h"

#include "file/read_file.h"
#include "messages/messages.h"

// Reads the whole file, then compiles it as text, with the path doubling as the name in messages.
// Like everything here that calls GL, it needs a current context on the calling thread.
bool compile_shader(GLuint& shader, const char* path, GLenum type) {
    std::string source;
    if (!read_file(source, path))
        return false;
    return compile_shader_source(shader, source, path, type);
}

// The caller's shader is written only after a successful compile, so on failure it keeps its old
// value.
bool compile_shader_source(GLuint& shader, const std::string& source, const char* path,
                           GLenum type) {
    const GLuint created = glCreateShader(type);
    const GLchar* text = source.data();
    // Passing the length means GL does not look for a terminator in the text.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(created, 1, &text, &length);
    glCompileShader(created);
    GLint status = GL_FALSE;
    glGetShaderiv(created, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE) {
        // Zeroed so that an empty log still prints as a valid string; GL cuts a longer one to fit,
        // terminator included.
        char log[INFO_LOG_SIZE] = {};
        glGetShaderInfoLog(created, INFO_LOG_SIZE, nullptr, log);
        print_message(message_t::shader_not_compiled, path);
        print_message(message_t::shader_log, log);
        return false;
    }
    shader = created;
    return true;
}

// The vertex stage goes first, and its failure ends the call, so errors in the fragment stage show
// only once the vertex stage compiles.
bool link_program(GLuint& program, const char* vertex_path, const char* fragment_path) {
    GLuint vertex = 0;
    if (!compile_shader(vertex, vertex_path, GL_VERTEX_SHADER))
        return false;
    GLuint fragment = 0;
    if (!compile_shader(fragment, fragment_path, GL_FRAGMENT_SHADER))
        return false;
    return link_stages(program, vertex, fragment, vertex_path, fragment_path);
}

bool link_program_source(GLuint& program, const std::string& vertex_source,
                         const std::string& fragment_source, const char* vertex_name,
                         const char* fragment_name) {
    GLuint vertex = 0;
    if (!compile_shader_source(vertex, vertex_source, vertex_name, GL_VERTEX_SHADER))
        return false;
    GLuint fragment = 0;
    if (!compile_shader_source(fragment, fragment_source, fragment_name, GL_FRAGMENT_SHADER))
        return false;
    return link_stages(program, vertex, fragment, vertex_name, fragment_name);
}

// Expects two stages that have already compiled. After success their names are deleted and the
// caller must not use them again.
bool link_stages(GLuint& program, GLuint vertex, GLuint fragment, const char* vertex_path,
                 const char* fragment_path) {
    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    glLinkProgram(linked);
    GLint status = GL_FALSE;
    // Stages that compile alone can still fail together, for example when the fragment stage reads
    // an input that the vertex stage does not write.
    glGetProgramiv(linked, GL_LINK_STATUS, &status);
    if (status == GL_FALSE) {
        char log[INFO_LOG_SIZE] = {};
        glGetProgramInfoLog(linked, INFO_LOG_SIZE, nullptr, log);
        print_message(message_t::shaders_not_linked, vertex_path, fragment_path);
        print_message(message_t::shader_log, log);
        return false;
    }
    // The program keeps its attached stages alive until it goes itself.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // Written last, so a failed link leaves the caller's earlier program in place.
    program = linked;
    return true;
}

