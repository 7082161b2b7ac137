// Prints every GL debug message as a block of labelled lines.
#include "skyvane/render/debug_report.h"
#include "messages/messages.h"

namespace {

// An unknown value prints no name: its label is followed by the line end.
const char* source_name(GLenum source) {
    // GLenum is a plain integer type, so the compiler cannot point out a value without a case
    // here.
    switch (source) {
    case GL_DEBUG_SOURCE_API:
        return "API";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
        return "Window System";
    case GL_DEBUG_SOURCE_SHADER_COMPILER:
        return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY:
        return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION:
        return "Application";
    case GL_DEBUG_SOURCE_OTHER:
        return "Other";
    default:
        return "";
    }
}

// As in source_name, a value not listed gives an empty string and not null, since the result is
// printed as text.
const char* type_name(GLenum type) {
    switch (type) {
    case GL_DEBUG_TYPE_ERROR:
        return "Error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
        return "Deprecated Behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
        return "Undefined Behavior";
    case GL_DEBUG_TYPE_PORTABILITY:
        return "Portability";
    case GL_DEBUG_TYPE_PERFORMANCE:
        return "Performance";
    case GL_DEBUG_TYPE_OTHER:
        return "Other";
    case GL_DEBUG_TYPE_MARKER:
        return "Marker";
    case GL_DEBUG_TYPE_PUSH_GROUP:
        return "Push Group";
    case GL_DEBUG_TYPE_POP_GROUP:
        return "Pop Group";
    default:
        return "";
    }
}

// The severity only labels the message. Nothing is filtered by it, so notifications are printed as
// well as high severities.
const char* severity_name(GLenum severity) {
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH:
        return "High";
    case GL_DEBUG_SEVERITY_MEDIUM:
        return "Medium";
    case GL_DEBUG_SEVERITY_LOW:
        return "Low";
    case GL_DEBUG_SEVERITY_NOTIFICATION:
        return "Notification";
    default:
        return "";
    }
}

} // namespace

// Has the signature and calling convention that GL requires of a debug callback, so neither can
// change alone. The length is not needed, as GL ends the text with a NUL. The text belongs to GL
// and is valid only during the call, so it is printed here and not kept.
void GLAD_API_PTR gl_debug_report(GLenum source, GLenum type, GLuint id, GLenum severity,
                                  GLsizei /*length*/, const GLchar* message,
                                  const void* /*user_param*/) {
    // Tested before the first print, so a silenced message leaves no part of a block behind.
    if (id == SILENT_DEBUG_MESSAGE_ID)
        return;
    print_message(message_t::gl_debug_message, message);
    print_message(message_t::gl_debug_source, source_name(source));
    print_message(message_t::gl_debug_type, type_name(type));
    print_message(message_t::gl_debug_id, static_cast<int>(id));
    print_message(message_t::gl_debug_severity, severity_name(severity));
    // Closes the block that the message text opened; the order of these calls is the order of its
    // lines.
    print_message(message_t::gl_debug_end);
}
