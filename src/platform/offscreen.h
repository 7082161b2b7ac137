// Drawing with no window system: whether the view must, and an OpenGL 4.3
// core context from EGL on Mesa's surfaceless platform, current on the
// render thread with no surface at all (the frames go to a framebuffer
// object). libEGL is loaded when first needed, so a host on a desktop needs
// nothing more. Windows always has a window system: there the view never
// draws offscreen and no such context opens.
#pragma once

#include <string>

// Why the view draws offscreen, or empty when it opens a window:
// SKYVANE_OFFSCREEN=1, no DISPLAY, or a display that cannot be opened.
std::string offscreen_reason();

// Makes the context current on this thread; false with the reason, and
// nothing left open, when it cannot.
bool open_offscreen_context(std::string& failure);
// GL entry points of the current offscreen context, for the loader.
void (*offscreen_proc_address(const char* name))(void);
// Releases and destroys the context; nothing when none is open.
void close_offscreen_context();
