// The render thread's target: the GLFW window, or an offscreen framebuffer
// when there is no display.
#include "skyvane/render/render_target.h"

#include "messages/messages.h"
#include "platform/offscreen.h"
#include "platform/window_system.h"
#include "skyvane/shared/frame_capture.h"

#include <chrono>
#include <thread>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

using clock_type = std::chrono::steady_clock;

} // namespace

std::string choose_render_target(render_target_t& target) {
    // An empty reason means a window can be used. Any other text selects offscreen drawing and is
    // returned for the caller's messages.
    std::string reason = offscreen_reason();
    target.offscreen = !reason.empty();
    return reason;
}

bool open_offscreen_target(render_target_t& target, int width, int height,
                           const std::string& reason) {
    // The size is checked before a context is opened, so a refusal leaves nothing to close. The
    // size is only stored here; prepare_render_target makes the framebuffer from it once the GL
    // entry points are loaded.
    if (width < 1 || height < 1) {
        print_message(message_t::offscreen_without_pixels, reason.c_str(), width, height);
        return false;
    }
    std::string failure;
    if (!open_offscreen_context(failure)) {
        print_message(message_t::offscreen_unavailable, reason.c_str(), failure.c_str());
        return false;
    }
    target.framebuffer_size = glm::ivec2(width, height);
    print_message(message_t::drawing_offscreen, width, height, reason.c_str());
    return true;
}

GLADloadfunc render_target_loader(const render_target_t& target) {
    return target.offscreen ? offscreen_proc_address : glfwGetProcAddress;
}

bool close_offscreen_target(render_target_t& target) {
    // False tells the caller that the target is a window, which is left untouched. With the
    // framebuffer's name zeroed below, resize_offscreen_target refuses to work on a closed target.
    if (!target.offscreen)
        return false;
    // The framebuffer goes with the context.
    target.framebuffer = target.color_buffer = target.depth_buffer = 0;
    close_offscreen_context();
    target.framebuffer_size = glm::ivec2(0, 0);
    publish_view_size(0, 0);
    return true;
}

// The window's framebuffer matches the default one of GLFW: 8-bit colour
// and a 24-bit depth with 8 bits of stencil.
bool prepare_render_target(render_target_t& target) {
    if (!target.offscreen) {
        int width = 0;
        int height = 0;
        // The framebuffer's size in pixels can differ from the window's size on a scaled display,
        // so it is asked for rather than assumed.
        glfwGetFramebufferSize(target.window, &width, &height);
        target.framebuffer_size = glm::ivec2(width, height);
        publish_view_size(width, height);
        return true;
    }
    glGenRenderbuffers(1, &target.color_buffer);
    // Storage is given to whichever renderbuffer is bound, so each is bound just before its call.
    glBindRenderbuffer(GL_RENDERBUFFER, target.color_buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, target.framebuffer_size.x,
                          target.framebuffer_size.y);
    glGenRenderbuffers(1, &target.depth_buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth_buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target.framebuffer_size.x,
                          target.framebuffer_size.y);
    glGenFramebuffers(1, &target.framebuffer);
    // The framebuffer is left bound on return, so later draws go to it and
    // resize_offscreen_target's status check examines it.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              target.color_buffer);
    // One packed buffer serves as both depth and stencil, hence the combined attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target.depth_buffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    // A context's initial viewport comes from the surface it was first made current with, not from
    // this framebuffer, so it is set by hand.
    glViewport(0, 0, target.framebuffer_size.x, target.framebuffer_size.y);
    // The turns are counted from now, so the first present waits for up to one period.
    target.next_present = clock_type::now();
    publish_view_size(target.framebuffer_size.x, target.framebuffer_size.y);
    return true;
}

// Gives the attached renderbuffers new storage under the same names, so nothing is attached again.
// On success framebuffer_size, the viewport and the published size still hold the old values: the
// caller passes the new size to on_framebuffer_size.
bool resize_offscreen_target(render_target_t& target, int width, int height) {
    if (!target.offscreen || target.framebuffer == 0)
        return false;
    glBindRenderbuffer(GL_RENDERBUFFER, target.color_buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth_buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        return true;
    // Back to the size that worked, which the driver gave before.
    glBindRenderbuffer(GL_RENDERBUFFER, target.color_buffer);
    // framebuffer_size has not changed yet, so it still names the earlier size.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, target.framebuffer_size.x,
                          target.framebuffer_size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth_buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target.framebuffer_size.x,
                          target.framebuffer_size.y);
    return false;
}

// Offscreen there is no window to lose, so the hold succeeds at once. A successful hold is paired
// with release_render_target, which likewise does nothing offscreen.
bool hold_render_target(const render_target_t& target) {
    return target.offscreen || hold_window_system(target.window);
}

void release_render_target(const render_target_t& target) {
    if (!target.offscreen)
        release_window_system();
}

bool render_target_closing(const render_target_t& target) {
    // The offscreen test comes first so that GLFW is not asked about a window that an offscreen
    // target lacks.
    return !target.offscreen && glfwWindowShouldClose(target.window) != 0;
}

void present_render_target(render_target_t& target) {
    if (!target.offscreen) {
        glfwSwapBuffers(target.window);
        return;
    }
    // A frame later than its turn moves the next turns on, so a slow frame
    // is never followed by a burst.
    const auto period = std::chrono::duration_cast<clock_type::duration>(
        std::chrono::duration<double>(1.0 / OFFSCREEN_FRAMES_PER_SECOND));
    // With a period of 10 ms and the last turn at 100, this turn is 110. A frame done at 104
    // sleeps until 110; one done at 125 does not sleep and makes 125 its turn, so the next is 135.
    target.next_present += period;
    const auto now = clock_type::now();
    if (target.next_present < now)
        target.next_present = now;
    else
        std::this_thread::sleep_until(target.next_present);
}

void poll_render_target(const render_target_t& target) {
    // The window's handlers run inside this call, on the calling thread. Offscreen there are no
    // window events to collect.
    if (!target.offscreen)
        glfwPollEvents();
}
