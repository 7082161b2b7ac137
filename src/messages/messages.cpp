// The texts of every line the library prints, the printing of them, and
// where they go from the library's load.
#include "messages/messages.h"

#include "messages/message_target.h"
#include "skyvane.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The position of an entry is its message_t value, which formatted uses as the index. The
// conversions in a text fix what its callers must pass, in number, order and type, because the
// arguments travel through an ellipsis: PRIu64 takes a uint64_t, %d an int, %s a zero-terminated
// string and %.1f a double. Changing a conversion means changing every call that prints the
// message.
constexpr message_text_t MESSAGE_TEXTS[] = {
    {message_t::already_running, "Already running! Call stop before calling start again"},
    {message_t::display_lost_before_start,
     "Cannot start: an earlier view lost its X display connection, and no view can be opened "
     "again in this process."},
    {message_t::no_counter_frequency, "Failed to get the performance counter frequency."},
    {message_t::thread_not_created, "Error while creating the skyvane window thread."},
    {message_t::table_not_allocated,
     "Cannot start: a table of %" PRIu64 " slots needs %.1f MiB (%" PRIu64
     " bytes a slot), and that much memory cannot be had."},
    {message_t::capacity_during_run,
     "Cannot change the capacity during a run: call set_capacity before start or after stop."},
    {message_t::capacity_zero, "Cannot set a capacity of 0 slots: the table needs at least one."},
    {message_t::not_running, "Not running! Point calls do nothing before start and after stop."},
    {message_t::table_full, "Point table is full: all %" PRIu64 " slots hold live points."},
    {message_t::screenshot_without_name, "Cannot save a screenshot: no file name was given."},
    {message_t::screenshot_failed, "Cannot save a screenshot to %s: %s."},
    {message_t::screenshot_without_pixels,
     "Cannot save a screenshot to %s: the view has no pixels (it is minimised)."},
    {message_t::frame_without_buffer, "Cannot read a frame: no buffer was given."},
    {message_t::frame_failed, "Cannot read a frame: %s."},
    {message_t::frame_of_other_size,
     "Cannot read a frame into a %d x %d buffer: the view is %d x %d."},
    {message_t::counter_failed, "Failed to query performance counter;"},
    {message_t::point_size_refused,
     "Cannot set a point size of %s: a size must be finite and above 0."},
    {message_t::point_unit_unknown,
     "Cannot set a point size in unit %d: the units are 0 (world), 1 (pixels) and 2 (scene)."},
    {message_t::messages_target_unknown,
     "Cannot send messages to %d: set_messages takes SKYVANE_MESSAGES_STDOUT (0), "
     "SKYVANE_MESSAGES_STDERR (1) or SKYVANE_MESSAGES_NONE (2)."},
    {message_t::messages_environment_unknown,
     "SKYVANE_MESSAGES is \"%s\", not stdout, stderr or none: messages go to standard output."},
    {message_t::window_refused, "Cannot open the window: %s"},
    {message_t::window_refused_after_drops,
     "Cannot open the window: %s (the display dropped %d more connections over %.1f s)"},
    {message_t::window_below_one_pixel,
     "Cannot open the window: its size %.0f x %.0f is below 1 pixel"},
    {message_t::window_cut, "The window is %d x %d pixels, not the %.0f x %.0f asked for: %d "
                            "pixels is the most a side can have"},
    {message_t::glfw_window_failed, "Failed to create GLFW window"},
    {message_t::glfw_init_failed, "Failed to initialize glfw window"},
    {message_t::offscreen_without_pixels,
     "Failed to open a view: %s, and an offscreen view of %d x %d has no pixels."},
    {message_t::offscreen_unavailable,
     "Failed to open a view: %s, and there is no offscreen drawing: %s."},
    {message_t::drawing_offscreen,
     "Drawing offscreen at %d x %d, with no window and no input: %s."},
    {message_t::glad_failed, "Failed to initialize GLAD"},
    {message_t::framebuffer_failed, "Failed to create the offscreen framebuffer"},
    {message_t::gl_vendor, "Open GL Vendor: %s"},
    {message_t::gl_renderer, "Open GL Renderer: %s; points drawn by %s"},
    {message_t::gl_version, "Open GL Version: %s"},
    {message_t::gl_shading_language_version, "Open GL Shader Language Version: %s"},
    {message_t::asset_missing, "Failed to find %s in any of: %s"},
    {message_t::shaders_failed, "Failed to compile shaders"},
    {message_t::shader_not_compiled, "Error compiling shader %s"},
    {message_t::shaders_not_linked, "Error linking shaders %s and %s"},
    {message_t::shader_log, "Error msg: %s"},
    {message_t::mesh_missing, "%s; points are not drawn until it can be read."},
    {message_t::mesh_unreadable, "Failed to read %s; points are not drawn until it can be read."},
    {message_t::mesh_incomplete,
     "Obj file appears incomplete or corrupted. Num verts %d. Num Faces %d."},
    {message_t::key_screenshot_saved, "Saved the screenshot %s."},
    {message_t::key_screenshots_taken, "Cannot save a screenshot: %s to %s are all taken."},
    {message_t::view_ended, "The view has ended: %s."},
    {message_t::serving, "Serving the view at %s"},
    {message_t::serve_not_running, "Cannot serve the view: not running; call start first."},
    {message_t::serve_already, "Cannot serve the view at %s: it is served already, at %s"},
    {message_t::serve_malformed_address,
     "Cannot serve the view at \"%s\": an address is HOST:PORT, HOST an IPv4 address or an IPv6 "
     "one in brackets and PORT from 0 to 65535 (0 for any free port)."},
    {message_t::serve_failed, "Cannot serve the view at %s: %s."},
    {message_t::serve_url_too_small,
     "Cannot serve the view at %s: its URL needs %d bytes with the final zero, and the buffer "
     "holds %d."},
    {message_t::serve_encoder_failed, "Cannot serve the view: the JPEG encoder failed: %s."},
    {message_t::viewer_refused,
     "Refused a viewer from %s: %d viewers are watching, the most the view serves."},
    {message_t::viewer_message_dropped, "Dropped a message from a viewer at %s: %s."},
    {message_t::gl_debug_message, "Message: %s"},
    {message_t::gl_debug_source, "Source: %s"},
    {message_t::gl_debug_type, "Type: %s"},
    {message_t::gl_debug_id, "ID: %d"},
    {message_t::gl_debug_severity, "Severity: %s"},
    {message_t::gl_debug_end, ""},
};

// Taken from the table itself, so it follows when entries are added or removed.
const size_t MESSAGE_COUNT = sizeof MESSAGE_TEXTS / sizeof MESSAGE_TEXTS[0];

namespace {

// Runs at compile time. An entry left out in the middle moves the later ones up by one, so the
// first of them no longer matches its index.
constexpr bool in_order() {
    for (size_t i = 0; i < sizeof MESSAGE_TEXTS / sizeof MESSAGE_TEXTS[0]; ++i)
        if (static_cast<size_t>(MESSAGE_TEXTS[i].message) != i)
            return false;
    // The loop alone would accept a table cut short at its end. This comparison catches that, and
    // it relies on gl_debug_end staying the last value of message_t: a new message goes before it.
    return static_cast<size_t>(message_t::gl_debug_end) + 1 ==
           sizeof MESSAGE_TEXTS / sizeof MESSAGE_TEXTS[0];
}
// A table out of step stops the build here, which is why formatted can index it without a check of
// its own.
static_assert(in_order(), "MESSAGE_TEXTS holds every message once, in the order of message_t");

// Formats in two passes: the first writes nothing and returns the length, the second fills a
// string of that size, so a long path or shader log is not cut. The caller keeps ownership of
// `arguments`, and must end it and not read from it again after this call.
std::string formatted(message_t message, va_list arguments) {
    const char* format = MESSAGE_TEXTS[static_cast<size_t>(message)].format;
    va_list measuring;
    // Measuring uses up the list it reads, so it works on a copy and leaves the original for the
    // second pass.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // A negative length is a formatting error and 0 an empty text, as for gl_debug_end; both give
    // an empty string.
    if (length <= 0)
        return std::string();
    // vsnprintf also writes a final zero and counts it in the size it is given, so the string is
    // one longer than the text until it is resized. "ID: %d" with 7 measures 5, is written into 6
    // characters and cut back to 5.
    std::string line(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&line[0], line.size(), format, arguments);
    line.resize(static_cast<size_t>(length));
    return line;
}

} // namespace

// Gives the text alone, with no line end and nothing printed, for a caller that passes it on in
// another way. The arguments must match the conversions of the message's text.
std::string message_line(message_t message, ...) {
    va_list arguments;
    va_start(arguments, message);
    std::string line = formatted(message, arguments);
    va_end(arguments);
    return line;
}

// The line is built before the target is looked up, so the formatting is done even when messages
// go nowhere. The va_list is ended before printing, since the finished string no longer needs it.
// An empty text still prints, as a blank line.
void print_message(message_t message, ...) {
    va_list arguments;
    va_start(arguments, message);
    const std::string line = formatted(message, arguments);
    va_end(arguments);
    print_line(line);
}

// One call per line: stdio locks the stream for it, so lines of several
// threads never mix.
void print_line(const std::string& line) {
    // The stream is fetched once and kept for the call, so a change of target on another thread
    // cannot turn it null between the test and the print. The line goes in as an argument and not
    // as the format, so a percent sign in a path or log is printed as it stands.
    if (std::FILE* stream = message_stream())
        std::fprintf(stream, "%s\n", line.c_str());
}

// Flushes just the stream that lines go to at this moment; after a change of target, lines printed
// earlier may still wait in the other stream's buffer. With messages switched off it does nothing.
void flush_messages() {
    if (std::FILE* stream = message_stream())
        std::fflush(stream);
}

namespace {

// SKYVANE_MESSAGES is read while the library loads, before the host can make
// any call, so a call of set_messages always comes later and wins. Unset or
// empty, it leaves the default.
struct environment_choice_t {
    // Runs as this file's static objects are set up. The target it sets lives in another file, but
    // is an atomic with a constant initial value, in place before any constructor runs, so the
    // order in which files are initialised cannot undo the choice. The message table is constant
    // too, so printing from here works.
    environment_choice_t() {
        const char* value = std::getenv("SKYVANE_MESSAGES");
        // The null test comes first because an unset variable has no character to look at.
        if (value == nullptr || *value == '\0')
            return;
        // The words are compared exactly, case included, so "STDERR" counts as unknown. An unknown
        // value changes nothing, so the line reporting it goes to standard output, just as its
        // text says.
        if (std::strcmp(value, "stdout") == 0)
            set_message_target(SKYVANE_MESSAGES_STDOUT);
        else if (std::strcmp(value, "stderr") == 0)
            set_message_target(SKYVANE_MESSAGES_STDERR);
        else if (std::strcmp(value, "none") == 0)
            set_message_target(SKYVANE_MESSAGES_NONE);
        else
            print_message(message_t::messages_environment_unknown, value);
    }
} environment_choice;

} // namespace
