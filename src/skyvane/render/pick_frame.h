// The view's picking on the render thread: the cursor and the left button
// as the input handlers report them, the point under the cursor found after
// every draw and handed to the host's calls, clicks queued for the host,
// and the overlay that marks and describes what the user points at.
#pragma once

#include "body/draw_points.h"

// A left press and release is a click while the cursor stays closer than
// this to where the button went down, in window pixels.
constexpr float CLICK_SLOP_PIXELS = 4.0f;

// Every render thread: forgets the last window's cursor, pick and overlay
// toggles, and builds the overlay's GL objects in the current context.
void start_picking();

// The input handlers' part.
void pointer_moved(double x, double y);
void pointer_entered(bool inside);
// On a click's release the point under the cursor in the frame on screen is
// queued for the host.
void left_button(int action);
// The I and H keys.
void toggle_info();
void toggle_help();

// After the frame's draw: finds the point under the cursor in what was just
// drawn, hands it to the host's calls and draws the overlay.
void pick_and_overlay(const frame_view_t& view);
