// The render thread's GL set-up, once per run with the view's context
// current: the entry points, the framebuffer, the programs, the fixed state
// and the bodies.
#pragma once

#include "messages/messages.h"

// Loads the GL entry points, prepares the framebuffer, prints the GL lines,
// turns on the debug report and builds the programs, the fixed state and the
// bodies. False, with the message the set-up ends with in `failure`, when a
// step fails (a shader file found nowhere has printed its line first).
bool set_up_drawing(message_t& failure);
